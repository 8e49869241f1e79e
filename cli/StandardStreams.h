#pragma once

#include "FileAsRead.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Standard input kept whole in a file of the program's own, for a run to convert where it
// is, and then sent on to standard output. On Windows a handle of the copy's own holds the
// file from its creation on, and the system deletes the file when that handle closes: when
// the copy is destroyed, or when the program ends, however it ends (a kill too), so that
// nothing is left in the temporary folder. On POSIX the caller removes it.
class InputCopy
{
public:
    // Copies all of standard input, byte for byte, into a new file at path, calling read
    // with the bytes so far after each piece. Throws "Stream read error" when reading fails,
    // and the create or write error of the new file.
    InputCopy(const std::string &path, const std::function<void(std::size_t)> &read);
    ~InputCopy();
    InputCopy(const InputCopy &) = delete;
    InputCopy &operator=(const InputCopy &) = delete;

    // How a run shares the file with the copy's own handle.
    FileSharing Sharing() const;

    // Copies the file's bytes, as a run left them, to standard output. Throws "Stream write
    // error" when writing stops short (a closed pipe, a full disk).
    void CopyToStandardOutput() const;

private:
    // Windows: the handle that holds the file; none on POSIX.
    struct Holder;

    std::string path_;
    std::unique_ptr<Holder> holder_;
};

// Writes UTF-8 text to standard output whole; false when it stopped short. A Windows
// console gets it as UTF-16, anything else as the bytes.
bool WriteStandardOutput(std::string_view text);

// Writes UTF-8 text to standard error whole, as far as it takes it; the same encoding rule.
void WriteStandardError(std::string_view text);

// A closed pipe on standard output or standard error, or a write past the file size limit
// (`ulimit -f`: standard input kept in the temporary folder, standard output a file), shows
// as a failed write instead of killing the program before it can say so, clean up, or
// finish the file it converts.
void IgnoreWriteSignals();
