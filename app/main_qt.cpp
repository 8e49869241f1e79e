#include "Main.h"
#include "TApplication.h"
#include "Title.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.setTitle(QString::fromUtf8(kApplicationTitle));
    TApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/varnu2brelloc.svg")));
    application.MainFormOnTaskBar = true;
    application.createForm(MainForm);
    return application.run();
}
