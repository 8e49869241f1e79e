#pragma once

#include "Win32Handle.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <windows.h>

// A file of the save's own that holds the new content: hidden, and deleted by the system
// when its handle closes, even in a killed process, until Keep takes the mark off.
class TemporaryFile
{
public:
    TemporaryFile() = default;
    ~TemporaryFile() { Drop(); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // A new file in folder under a name of its own length whatever the target's (".vb" and
    // twelve hexadecimal digits), so that a long name is saved as a short one. Returns false,
    // with nothing left behind, when the folder admits none, or for any failure where the
    // file is not required; throws the create error for any other, naming path.
    bool Open(const std::wstring &folder, bool required, const std::string &path);

    bool Valid() const { return file_.valid(); }
    HANDLE Handle() const { return file_.get(); }
    const std::wstring &Name() const { return name_; }
    // The bytes written so far.
    std::size_t Size() const { return size_; }

    // Appends bytes; false with the system's error set where it cannot.
    bool Write(std::string_view bytes);
    // Reads it all into bytes, from the start; false where it cannot.
    bool ReadAll(std::string &bytes);
    // Takes off the mark for deletion: a kill from here on leaves the file.
    bool Keep() { return MarkForDeletion(file_.get(), false); }
    // The file took another's name: it is no longer the save's to delete.
    void GiveUp();
    // Closing deletes a file still marked; one unmarked by Keep is marked again first.
    void Drop();
    // Closes the handle only, the name left (for a move by name).
    void CloseHandle() { file_.close(); }

private:
    Win32Handle file_;
    std::wstring name_;
    std::size_t size_ = 0;
};
