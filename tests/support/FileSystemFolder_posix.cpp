/*
 * Makes a scratch folder on the file system asked for, by using a folder already on it or by
 * mounting one. The constructor picks one make method, which creates dir_ and then either sets
 * path_ or leaves its reason in whyNot_. A mount is also recorded in mounted_, so that the
 * destructor undoes what was mounted and nothing else.
 */
#include "FileSystemFolder.h"

#include "ChildProcess.h"
#include "SmallTmpfs.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Runs a command with its output discarded; true when it exits with 0.
bool Run(std::vector<std::string> arguments)
{
    // The pointers lead into arguments, a copy of the caller's strings, which has to outlive the
    // spawn.
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // posix_spawnp returns its error instead of setting errno, and a command ended by a signal
    // counts as failed.
    return failed == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::string FileSystemType(const std::string &path)
{
    struct stat status
    {};
    if (::stat(path.c_str(), &status) != 0)
        return "";
    // Matching by device number finds the mount without comparing path prefixes.
    const std::string device = std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        // The number of fields before " - " varies, so the type is found from the separator: "29 1
        // 8:2 / / rw shared:1 - ext4 /dev/sda2 rw" gives numbers "8:2" and type "ext4".
        const std::size_t separator = line.find(" - ");
        if (numbers == device && separator != std::string::npos) {
            std::istringstream rest(line.substr(separator + 3));
            std::string type;
            rest >> type;
            return type;
        }
    }
    return "";
}

const char *TypeName(FileSystemFolder::Type type)
{
    switch (type) {
    case FileSystemFolder::Type::Ext4:
        return "ext4";
    case FileSystemFolder::Type::Ext2:
        return "ext2";
    case FileSystemFolder::Type::Tmpfs:
        break;
    }
    return "tmpfs";
}

void PrintTo(FileSystemFolder::Type type, std::ostream *out)
{
    *out << TypeName(type);
}

FileSystemFolder::FileSystemFolder(Type type)
{
    if (type == Type::Ext4)
        makeExt4();
    else if (type == Type::Ext2)
        makeExt2();
    else
        makeTmpfs();
}

FileSystemFolder::~FileSystemFolder()
{
    // Runs before dir_ is destroyed, so the mount is gone when the folder under it is removed.
    if (!mounted_.empty())
        Unmount(mounted_);
}

void FileSystemFolder::makeExt4()
{
    dir_ = std::make_unique<TempDir>(VB_SCRATCH_DIR);
    if (FileSystemType(dir_->path()) == "ext4") {
        path_ = dir_->path();
        return;
    }
    // mountImage has set whyNot_ by the time it returns false, and the first reason is put before
    // it.
    if (!mountImage({"mkfs.ext4", "-q", "-F"}, 64))
        whyNot_ = "the build tree is not on ext4, and " + whyNot_;
}

void FileSystemFolder::makeExt2()
{
    dir_ = std::make_unique<TempDir>();
    mountImage({"mkfs.ext2", "-q", "-F", "-m", "0"}, 16);
}

// An image of the size given, made by the command make (given the image's path last) in the
// folder, mounted through a loop device.
bool FileSystemFolder::mountImage(const std::vector<std::string> &make, int megabytes)
{
    if (!IsRoot() || ::access("/dev/loop-control", F_OK) != 0) {
        whyNot_ = "mounting an image needs root and loop devices";
        return false;
    }
    const std::string image = dir_->file("image.img");
    const std::string mountPoint = dir_->file("mnt");
    WriteBytes(image, "");
    std::vector<std::string> command = make;
    command.push_back(image);
    // The order matters: mkfs takes the file system's size from the image's length, so the empty
    // file is stretched first (64 << 20 is 67108864 bytes). The steps stop at the first failure.
    if (::truncate(image.c_str(), off_t(megabytes) << 20) != 0 || !Run(command)
        || ::mkdir(mountPoint.c_str(), 0755) != 0 || !Run({"mount", "-o", "loop", image, mountPoint})) {
        whyNot_ = "an image could not be made with " + make[0] + " and mounted";
        return false;
    }
    // Set only once the mount has succeeded; until then ready() stays false.
    mounted_ = mountPoint;
    path_ = mountPoint;
    return true;
}

void FileSystemFolder::makeTmpfs()
{
    dir_ = std::make_unique<TempDir>();
    if (MountTmpfs(dir_->path(), "size=64m")) {
        mounted_ = dir_->path();
        path_ = dir_->path();
        return;
    }
    if (FileSystemType("/dev/shm") == "tmpfs" && ::access("/dev/shm", W_OK) == 0) {
        // Replaces the folder that could not be mounted on; mounted_ stays empty, as there is
        // nothing to unmount.
        dir_ = std::make_unique<TempDir>("/dev/shm");
        path_ = dir_->path();
        return;
    }
    whyNot_ = "cannot mount a tmpfs without root, and /dev/shm is no writable tmpfs";
}
