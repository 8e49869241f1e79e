#pragma once

#include "SaveTarget.h"
#include "Win32Handle.h"

#include <cstddef>
#include <string>
#include <windows.h>

// The folder part of a path as the file functions take it, with its final separator.
std::wstring FolderOf(const std::wstring &path);

// The file a save replaces, opened without sharing where nothing else of ours has it open,
// else only looked at until Hold; with the check that it is still the file read, as it was
// read. A symbolic link stays one: the file it leads to is saved, under its own name.
class HeldTarget
{
public:
    explicit HeldTarget(const SaveTarget &target);
    HeldTarget(const HeldTarget &) = delete;
    HeldTarget &operator=(const HeldTarget &) = delete;

    // The path the messages name.
    const std::string &Path() const { return name_; }
    // The file's own path, links resolved, as the file functions take it.
    const std::wstring &FinalPath() const { return path_; }
    HANDLE Handle() const { return target_.get(); }
    // A file the program holds open itself (FileSharing::HeldByTheProgram).
    bool OwnFile() const { return read_.Sharing() == FileSharing::HeldByTheProgram; }
    // How the file stood when it was opened here.
    const BY_HANDLE_FILE_INFORMATION &Old() const { return old_; }
    std::size_t OldSize() const { return oldSize_; }

    // The target opened without sharing, now that nothing else of ours holds it.
    void Hold();
    // Let go, so that another file may take its name.
    void Close();
    // Throws the changed error unless the file open is the one read, as it was read.
    void CheckAsRead() const;

private:
    const std::string name_;
    std::wstring path_;
    const FileAsRead read_;
    Win32Handle target_;
    bool held_ = false;
    BY_HANDLE_FILE_INFORMATION old_{};
    std::size_t oldSize_ = 0;
};
