#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What tells one file from another whatever names reach it: the device and the inode on
// POSIX, the volume's serial number and the file's index on Windows.
struct FileIdentity
{
    std::uint64_t volume = 0;
    std::uint64_t file = 0;

    auto operator<=>(const FileIdentity &) const = default;
};

// The identity of the file the path names, symbolic links followed; none when it cannot be
// had (a missing file, say: its run then fails with the run's own message).
std::optional<FileIdentity> IdentifyFile(const std::string &path);

// For each name, the index of the first earlier name of the same file, or none. All are
// identified before any file is converted: a converted file is a new file, and its old
// inode may then be given to another.
std::vector<std::optional<std::size_t>> EarlierNamesOfTheSameFile(const std::vector<std::string> &names);
