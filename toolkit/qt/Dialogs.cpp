/*
 * Passes UTF-8 texts to TApplication's boxes; a question returns true for Yes alone.
 */
#include "Dialogs.h"

#include "TApplication.h"

void showMessage(const std::string &text)
{
    TApplication::messageBox(QMessageBox::NoIcon, QString::fromStdString(text));
}

bool askQuestion(const std::string &text)
{
    return TApplication::questionBox(QString::fromStdString(text)) == QMessageBox::Yes;
}
