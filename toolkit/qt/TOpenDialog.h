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

    QString fileName() const { return fileName_; }
    // The name as the file functions take it.
    std::string encodedFileName() const;
    void setFileName(const QString &name) { fileName_ = name; }

private:
    QString fileName_;
};
