#include "TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vb-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    ::chmod(path_.c_str(), 0755);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ListFolder(const std::string &path)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const auto &name : names)
        list += (list.empty() ? "" : " ") + name;
    return list;
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

unsigned UnprivilegedUser()
{
    const passwd *entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : 65534;
}

unsigned UnprivilegedGroup()
{
    const passwd *entry = ::getpwnam("nobody");
    return entry ? entry->pw_gid : 65534;
}

namespace {

std::string RunForked(const std::function<std::string()> &body, bool dropPrivileges)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string result;
        if (dropPrivileges && IsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedGroup()) != 0
                         || ::setuid(UnprivilegedUser()) != 0)) {
            result = "<cannot drop privileges>";
        } else {
            try {
                result = body();
            } catch (const std::exception &error) {
                result = std::string("<exception> ") + error.what();
            }
        }
        const ssize_t ignored = ::write(pipeEnds[1], result.data(), result.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        result += "<child ended by signal " + std::to_string(WTERMSIG(status)) + ">";
    return result;
}

} // namespace

std::string RunUnprivileged(const std::function<std::string()> &body)
{
    return RunForked(body, true);
}

std::string RunInChild(const std::function<std::string()> &body)
{
    return RunForked(body, false);
}

bool MountTmpfs(const std::string &path, const std::string &options)
{
    return IsRoot() && ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

void Unmount(const std::string &path)
{
    ::umount2(path.c_str(), MNT_DETACH);
}
