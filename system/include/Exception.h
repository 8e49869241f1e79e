#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// Every text the window and a run show the user, in one table: the error type, whose message
// is ready to be shown as it stands, the functions that make each message, and the fixed texts.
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

// "Cannot convert file "<absolute path>". Its text holds a NUL character, ...": a text
// file cannot hold one, and the lines could not.
Exception NulError(const std::string &path);

// "Value must be between <min> and <max>": a gauge's maximum below its minimum.
Exception RangeError(long long min, long long max);

// The reason given for a name that is no regular file (a pipe, a device).
inline constexpr const char *kNotARegularFile = "Not a regular file";

// What the error box says for a failure without a message of its own.
inline constexpr const char *kOutOfMemory = "Out of memory";
inline constexpr const char *kUnknownError = "Unknown error";

// "The file "<absolute path>" is already in the brelloc layout. ...": the window's question
// before it converts such a file again.
std::string ConvertAgainQuestion(const std::string &path);

// The box after a run that failed.
inline constexpr const char *kFileNotLoaded = "File Not Loaded!";
