#pragma once

#include <stdexcept>
#include <string>

// The one error type of a run: its message is ready to be shown to the user as it stands.
class Exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The system's text for errno value err, without trailing blanks, line breaks and full stops.
std::string SystemErrorText(int err);

// The absolute, lexically normalised form of path, as messages name a file.
std::string AbsolutePath(const std::string &path);

// "Cannot open file "<absolute path>". <reason>"
Exception OpenError(const std::string &path, const std::string &reason);

// "Cannot create file "<absolute path>". <reason>"
Exception CreateError(const std::string &path, const std::string &reason);

// "Cannot create file "<absolute path>". The file was changed by another program during the
// conversion": the name no longer names the file that was read, or that file was written to
// since.
Exception ChangedError(const std::string &path);

// "Stream read error": a read failed after the file was opened.
Exception ReadError();

// "Stream write error": a write stopped short.
Exception WriteError();

// "Text exceeds memo capacity": the text, or its rewrite, does not fit in the list's memory.
Exception CapacityError();
