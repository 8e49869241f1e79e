#include "Dialogs.h"

#include "TApplication.h"

void showMessage(const QString &text)
{
    TApplication::messageBox(QMessageBox::NoIcon, text);
}

void showMessage(const std::string &text)
{
    showMessage(QString::fromStdString(text));
}

bool askQuestion(const std::string &text)
{
    return TApplication::questionBox(QString::fromStdString(text)) == QMessageBox::Yes;
}
