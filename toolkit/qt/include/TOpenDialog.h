#pragma once

#include <QObject>
#include <QString>

#include <string>

// The open-file dialog as a component of its form: no filter, no title or folder of its
// own, and a typed name is accepted whether or not the file exists. The last chosen name
// is kept and offered again the next time.
class TOpenDialog : public QObject
{
    Q_OBJECT

public:
    explicit TOpenDialog(QObject *owner = nullptr);

    // Shows the dialog modally over the owning window; false when the user cancelled.
    bool execute();

    // UTF-8.
    std::string fileName() const { return fileName_.toStdString(); }
    // The name as the file functions take it.
    std::string encodedFileName() const;
    void setFileName(const std::string &name) { fileName_ = QString::fromStdString(name); }

private:
    QString fileName_;
};
