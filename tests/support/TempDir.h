#pragma once

#include <functional>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);

// The names in a folder, sorted, without "." and "..".
std::string ListFolder(const std::string &path);

// Runs body in a child process and returns what it returns. When the tests run as root,
// the child first drops to the unprivileged user nobody, so that permission bits bind it.
std::string RunUnprivileged(const std::function<std::string()> &body);

// Runs body in a child process as the same user, for faults that would harm the test
// process itself (resource limits), and returns what it returns.
std::string RunInChild(const std::function<std::string()> &body);

// The user and group that RunUnprivileged runs as.
unsigned UnprivilegedUser();
unsigned UnprivilegedGroup();

bool IsRoot();

// Mounts a tmpfs of the given size at path; false when this process may not mount.
bool MountTmpfs(const std::string &path, const std::string &options);
void Unmount(const std::string &path);
