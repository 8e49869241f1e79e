#pragma once

#include "FileDescriptor.h"
#include "SaveTarget.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

// The file a save replaces, opened for writing and locked against other writers, with the
// checks that it is still the file read, as it was read. Given the identity of the file a
// run read, it is reached from that file's folder by its own name, following no link; a
// path alone is opened (and created where there is none) once, here.
class HeldTarget
{
public:
    explicit HeldTarget(const SaveTarget &target);
    HeldTarget(const HeldTarget &) = delete;
    HeldTarget &operator=(const HeldTarget &) = delete;

    // The path the messages name.
    const std::string &Path() const { return path_; }
    int Fd() const { return fd_.get(); }
    // The real file's folder, held open (-1 where it could not be found), and its name there.
    int Folder() const { return static_cast<int>(identity_.Folder()); }
    const std::string &Name() const { return identity_.Name(); }
    const FileAsRead &Identity() const { return identity_; }
    // How the file stood when it was opened here.
    const struct stat &Status() const { return status_; }

    // Whether the file's name in its folder still names the file read; with sameState, as
    // it stood when read, change time included.
    bool NameHolds(bool sameState) const;
    // Throws the changed error unless the file is as it was read, and still at its name.
    void CheckUnchanged() const;
    // During an overwrite in place: throws the changed error unless the file has the size
    // given and is still at its name.
    void CheckStillThere(std::uint64_t size) const;

private:
    void openRead();
    void openByPath();

    const std::string path_;
    // Which file is replaced, and how it stood when read; its folder outlives every name a
    // strategy makes there.
    FileAsRead identity_;
    FileDescriptor fd_;
    struct stat status_
    {};
};
