#include "Exception.h"

Exception OpenError(const std::string &path, const std::string &reason)
{
    return Exception("Cannot open file \"" + AbsolutePath(path) + "\". " + reason);
}

Exception CreateError(const std::string &path, const std::string &reason)
{
    return Exception("Cannot create file \"" + AbsolutePath(path) + "\". " + reason);
}

Exception ChangedError(const std::string &path)
{
    return CreateError(path, "The file was changed by another program during the conversion");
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
