#include "ErrorBoxText.h"

#include "Exception.h"

#include <exception>
#include <new>

std::string CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    } catch (const std::exception &error) {
        return error.what();
    } catch (...) {
        return kUnknownError;
    }
}

// Every byte of a character beyond ASCII is above "." in UTF-8, as the character itself is.
std::string ErrorBoxText(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}
