#pragma once

#include "TempDir.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A fresh folder on a file system of a given type, removed with everything in it.
//
// ext4: a folder under the build tree when that is on ext4, else (as root, with loop
// devices and mkfs.ext4) a small ext4 image mounted through a loop device.
// ext2: (as root, with loop devices and mkfs.ext2) a 16 MiB ext2 image without blocks kept
// for the administrator, mounted through a loop device: a file system without fallocate.
// tmpfs: a tmpfs mounted for the test as root, else a folder under /dev/shm.
// Where neither works, ready() is false and whyNot() says why.
class FileSystemFolder
{
public:
    enum class Type { Ext4, Tmpfs, Ext2 };

    explicit FileSystemFolder(Type type);
    ~FileSystemFolder();
    FileSystemFolder(const FileSystemFolder &) = delete;
    FileSystemFolder &operator=(const FileSystemFolder &) = delete;

    bool ready() const { return !path_.empty(); }
    const std::string &whyNot() const { return whyNot_; }
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    void makeExt4();
    void makeExt2();
    bool mountImage(const std::vector<std::string> &make, int megabytes);
    void makeTmpfs();

    std::unique_ptr<TempDir> dir_;
    std::string path_;
    std::string mounted_;
    std::string whyNot_;
};

const char *TypeName(FileSystemFolder::Type type);
void PrintTo(FileSystemFolder::Type type, std::ostream *out);

// The type of the file system that holds path, as the mount table names it ("ext4").
std::string FileSystemType(const std::string &path);
