/*
 * Gives tests a folder of their own and helpers to write, read and list files, with UTF-8 strings
 * for paths throughout. Every path passes through PathOf on its way to the library and through
 * Utf8Of on its way back.
 */
#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

std::filesystem::path PathOf(const std::string &utf8)
{
    // The char8_t string marks the bytes as UTF-8; from plain char, Windows would read them in its
    // own code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TempDir::TempDir() : TempDir(Utf8Of(std::filesystem::temp_directory_path()))
{}

TempDir::TempDir(const std::string &parent)
{
    std::random_device random;
    const std::filesystem::path base = PathOf(parent);
    std::filesystem::create_directories(base);
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path candidate = base / ("vb-test-" + std::to_string(random()));
        // create_directory returns false for a folder that already exists, so a name in use leads
        // to another draw and is never shared.
        if (std::filesystem::create_directory(candidate))
            path_ = Utf8Of(candidate);
    }
    if (path_.empty())
        throw std::runtime_error("cannot make a temporary folder");
    // Open to everyone, so that a test may run a part of itself as another user.
    std::filesystem::permissions(PathOf(path_), std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                                                    | std::filesystem::perms::group_exec
                                                    | std::filesystem::perms::others_read
                                                    | std::filesystem::perms::others_exec);
}

TempDir::~TempDir()
{
    // Takes the error instead of throwing, since an exception leaving a destructor would end the
    // test program.
    std::error_code ignored;
    std::filesystem::remove_all(PathOf(path_), ignored);
}

std::string TempDir::file(const std::string &name) const
{
    return Utf8Of(PathOf(path_) / PathOf(name));
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    // Binary keeps "\n" from becoming "\r\n" on Windows, so the file holds exactly these bytes.
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string &path)
{
    std::ifstream in(PathOf(path), std::ios::binary);
    // Tells a file that cannot be opened from an empty one, which gives "".
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ListFolder(const std::string &path)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(PathOf(path)))
        names.push_back(Utf8Of(entry.path().filename()));
    // The library lists entries in no set order; sorted, b and a always give "a b", and an empty
    // folder gives "".
    std::sort(names.begin(), names.end());
    std::string list;
    for (const auto &name : names)
        list += (list.empty() ? "" : " ") + name;
    return list;
}
