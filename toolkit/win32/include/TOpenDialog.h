#pragma once

#include <windows.h>

#include <string>

// The system's Open dialog as a component of its form: no filter, no title or folder of its
// own, the read-only box hidden, resizable, and a typed name is accepted whether or not the
// file exists. The last chosen name is kept and offered again the next time.
class TOpenDialog
{
public:
    explicit TOpenDialog(HWND owner = nullptr) : owner_(owner) {}

    // Shows the dialog modally over the owning window; false when the user cancelled.
    bool execute();

    // UTF-8.
    std::string fileName() const;
    // The name as the file functions take it: UTF-8.
    std::string encodedFileName() const { return fileName(); }
    void setFileName(const std::string &name);

private:
    HWND owner_;
    std::wstring fileName_;
};
