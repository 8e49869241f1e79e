/*
 * Makes a folder with a unique name and removes it with all it holds; File only joins a path and
 * creates nothing.
 */
#include "TempFolder.h"

#include "Exception.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

TempFolder::TempFolder()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/varnu2brelloc-cli.XXXXXX";
    // mkdtemp writes the unique name over the six X, so it needs a writable, null-ended copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw CreateError(pattern, SystemErrorText(errno));
    path_ = name.data();
}

std::string TempFolder::File(const std::string &name)
{
    return path_ + "/" + name;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(std::u8string(path_.begin(), path_.end())), ignored);
}
