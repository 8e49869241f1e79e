#include "Exception.h"

Exception OpenError(const std::string &path, const std::string &reason)
{
    return Exception("Cannot open file \"" + AbsolutePath(path) + "\". " + reason);
}

Exception CreateError(const std::string &path, const std::string &reason)
{
    return Exception("Cannot create file \"" + AbsolutePath(path) + "\". " + reason);
}

Exception ReadError()
{
    return Exception("Stream read error");
}

Exception WriteError()
{
    return Exception("Stream write error");
}
