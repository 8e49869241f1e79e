#include "TOpenDialog.h"

#include "ModalReturn.h"

#include <QFile>
#include <QFileDialog>

TOpenDialog::TOpenDialog(QObject *owner) : QObject(owner)
{}

bool TOpenDialog::execute()
{
    // Qt's own dialog rather than the desktop's: only it reliably hands back a typed name
    // of a file that does not exist. A fresh one each time holds no memory in between.
    QWidget *owner = qobject_cast<QWidget *>(parent());
    const ModalReturn back(owner);
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = dialog.selectedFiles().constFirst();
    return true;
}

std::string TOpenDialog::encodedFileName() const
{
    return QFile::encodeName(fileName_).toStdString();
}
