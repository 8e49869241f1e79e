#pragma once

#include "FileAsRead.h"

#include <string>
#include <utility>

// The file a save replaces, made once by the load that read it: the path it was opened by
// (which the messages name) and which file that was, as it stood then. A path alone is a
// save of a text not read from the file, which finds the file by its path when it begins.
class SaveTarget
{
public:
    // None yet: no path, no file.
    SaveTarget() = default;
    // Implicit: a path is a target to be found by that path.
    SaveTarget(std::string path) : path_(std::move(path)) {}
    SaveTarget(std::string path, FileAsRead read) : path_(std::move(path)), read_(std::move(read)) {}

    const std::string &Path() const { return path_; }
    const FileAsRead &Identity() const { return read_; }

private:
    std::string path_;
    FileAsRead read_;
};
