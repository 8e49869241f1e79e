#pragma once

#include <filesystem>
#include <string>

// Paths in the program are UTF-8; these give the library's path for one and back.
std::filesystem::path PathOf(const std::string &utf8);
std::string Utf8Of(const std::filesystem::path &path);

// A fresh folder under the system's temporary folder, or under parent, removed with
// everything in it.
class TempDir
{
public:
    TempDir();
    explicit TempDir(const std::string &parent);
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const;

private:
    std::string path_;
};

void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);

// The names in a folder, sorted, without "." and "..".
std::string ListFolder(const std::string &path);
