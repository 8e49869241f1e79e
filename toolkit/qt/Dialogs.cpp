#include "Dialogs.h"

#include "TApplication.h"

void showMessage(const QString &text)
{
    TApplication::messageBox(QMessageBox::NoIcon, text);
}
