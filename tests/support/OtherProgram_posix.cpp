#include "OtherProgram.h"

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

OtherProgram::OtherProgram(const std::function<void()> &act)
{
    int go[2];
    int done[2];
    if (::pipe2(go, O_CLOEXEC) != 0 || ::pipe2(done, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    child_ = ::fork();
    if (child_ == 0) {
        char byte = 0;
        if (::read(go[0], &byte, 1) == 1) {
            act();
            [[maybe_unused]] const ssize_t said = ::write(done[1], "d", 1);
        }
        ::_exit(0);
    }
    ::close(go[0]);
    ::close(done[1]);
    go_ = go[1];
    done_ = done[0];
}

OtherProgram::~OtherProgram()
{
    Finish();
}

bool OtherProgram::ActOn(const std::string &path)
{
    [[maybe_unused]] const ssize_t told = ::write(go_, "g", 1);
    // Checked between short waits: the system tells of no lease being broken otherwise.
    for (;;) {
        pollfd done{done_, POLLIN, 0};
        if (::poll(&done, 1, 5) > 0)
            return true;
        if (LeaseBreaking(path))
            return false;
    }
}

void OtherProgram::Finish()
{
    if (child_ > 0) {
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
    }
    if (go_ >= 0)
        ::close(go_);
    if (done_ >= 0)
        ::close(done_);
    go_ = done_ = -1;
}

bool LeaseBreaking(const std::string &path)
{
    struct stat status
    {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    // "1: LEASE  BREAKING  UNLCK 1234 fe:00:5375258 0 EOF": the inode number after the device.
    // Built by appending: ":" + a temporary makes GCC 12 warn of an overlap that cannot
    // happen (-Wrestrict).
    std::string inode(1, ':');
    inode += std::to_string(status.st_ino);
    inode += ' ';
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("LEASE") != std::string::npos && line.find("BREAKING") != std::string::npos
            && line.find(inode) != std::string::npos)
            return true;
    return false;
}
