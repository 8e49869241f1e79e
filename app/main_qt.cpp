/*
 * Makes sure the standard streams are open, then sets up the application, creates the main form
 * and runs it.
 */
#include "Main.h"
#include "StandardStreamsOpen.h"
#include "TApplication.h"
#include "Title.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    // Before the toolkit opens anything: its warnings go to descriptor 2.
    if (!OpenStandardStreams())
        return 1;
    TApplication application(argc, argv);
    application.setTitle(kApplicationTitle);
    QIcon icon;
    // A picture per size lets QIcon pick the nearest one instead of scaling a single image.
    for (const int size : {VB_ICON_SIZES})
        icon.addFile(QStringLiteral(":/icons/varnu2brelloc-%1.png").arg(size), QSize(size, size));
    TApplication::setWindowIcon(icon);
    application.MainFormOnTaskBar = true;
    application.createForm(MainForm);
    return application.run();
}
