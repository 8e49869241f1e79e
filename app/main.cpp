/*
 * Starts the Qt application with its title and icon, creates the main form and returns the event
 * loop's status.
 */
#include "Main.h"
#include "TApplication.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.setTitle(QStringLiteral("varnu to brelloc"));
    TApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/varnu2brelloc.svg")));
    application.MainFormOnTaskBar = true;
    application.createForm(MainForm);
    return application.run();
}
