/*
 * Composes the error messages and the repeat-conversion question shown to the user. The error
 * functions return the exception instead of throwing it, so the throw stands at the call site.
 * Messages that name a file give its absolute path.
 */
#include "Exception.h"

Exception OpenError(const std::string &path, const std::string &reason)
{
    return Exception("Cannot open file \"" + AbsolutePath(path) + "\". " + reason);
}

Exception CreateError(const std::string &path, const std::string &reason)
{
    return Exception("Cannot create file \"" + AbsolutePath(path) + "\". " + reason);
}

// Goes through CreateError, so it shares that message's prefix and path form.
Exception ChangedError(const std::string &path)
{
    return CreateError(path, "The file was changed by another program during the conversion");
}

// A plain string, not an Exception: it asks for a decision.
std::string ConvertAgainQuestion(const std::string &path)
{
    return "The file \"" + AbsolutePath(path)
           + "\" is already in the brelloc layout. Converting it again drops its first record. Convert it again?";
}

Exception ReadError()
{
    return Exception("Stream read error");
}

Exception WriteError()
{
    return Exception("Stream write error");
}

Exception CapacityError()
{
    return Exception("Text exceeds memo capacity");
}

Exception NulError(const std::string &path)
{
    return Exception("Cannot convert file \"" + AbsolutePath(path)
                     + "\". Its text holds a NUL character, which a text file cannot hold; "
                       "a UTF-16 file needs a byte-order mark to be read as UTF-16");
}

// RangeError(1, 80) reads "Value must be between 1 and 80".
Exception RangeError(long long min, long long max)
{
    return Exception("Value must be between " + std::to_string(min) + " and " + std::to_string(max));
}
