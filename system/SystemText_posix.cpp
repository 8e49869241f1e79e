/*
 * Makes message text from an error number, and an absolute path from one that need not exist.
 */
#include "Exception.h"

#include <cstring>
#include <filesystem>

std::string SystemErrorText(int err)
{
    char buffer[256];
    // The GNU strerror_r may return a static string instead of filling the buffer.
    std::string text = strerror_r(err, buffer, sizeof buffer);
    while (!text.empty()) {
        const char last = text.back();
        if (last != ' ' && last != '\t' && last != '\r' && last != '\n' && last != '.')
            break;
        text.pop_back();
    }
    return text;
}

std::string AbsolutePath(const std::string &path)
{
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    // An error leaves this empty. Normalizing is textual: /a/link/../b becomes /a/b even where
    // link is a symbolic link.
    if (absolute.empty())
        return path;
    return absolute.lexically_normal().string();
}
