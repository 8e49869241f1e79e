/*
 * Starts a program with fork and execv, feeds it a prepared standard input, and gathers what it
 * writes and how it ended. The parent sets up every descriptor before the fork; the child only
 * moves them to 0, 1 and 2, applies the setup and executes. The parent must then drop its own
 * write ends, since reading stops only at the end of both pipes, and it waits for the child after
 * that.
 */
#include "ProgramRun.h"

#include "ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void Check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + " failed");
}

// Standard input: the bytes from an anonymous file, or the far end of a pseudo-terminal.
int InputFor(const ProgramSetup &setup, int &terminal)
{
    // terminal stays -1 for file input, which tells RunProgram there is nothing to close later.
    if (setup.inputIsTerminal) {
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        Check(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0, "posix_openpt");
        const int far = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
        Check(far >= 0, "open of the pseudo-terminal");
        // Typed ahead, then Ctrl+D on a line of its own: the end of the input.
        if (!setup.input.empty()) {
            // Ctrl+D ends the input only at the start of a line: "abc\n" reads as a line and then
            // the end, while "abc" would just be delivered without an end.
            const std::string typed = setup.input + "\x04";
            Check(::write(terminal, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()),
                  "write to the pseudo-terminal");
        }
        return far;
    }
    const int file = ::memfd_create("input", MFD_CLOEXEC);
    Check(file >= 0, "memfd_create");
    Check(::write(file, setup.input.data(), setup.input.size()) == static_cast<ssize_t>(setup.input.size()),
          "write of the input");
    // The child shares this file offset; left after the written bytes, its first read would find
    // the end.
    Check(::lseek(file, 0, SEEK_SET) == 0, "lseek");
    return file;
}

// Polls both pipes together: a child blocked on a full error pipe would never finish the output
// that a one-by-one reader waits for.
void ReadBoth(int out, int err, std::string &outText, std::string &errText)
{
    pollfd ends[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string *texts[2] = {&outText, &errText};
    int open = 2;
    while (open > 0) {
        if (::poll(ends, 2, -1) < 0) {
            Check(errno == EINTR, "poll");
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll skips a negative descriptor and clears its revents, so a finished pipe is
                // not read again.
                ends[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ProgramResult RunProgram(const std::string &program, const std::vector<std::string> &arguments,
                         const ProgramSetup &setup)
{
    int terminal = -1;
    const int input = InputFor(setup, terminal);
    int outPipe[2], errPipe[2];
    Check(::pipe2(outPipe, O_CLOEXEC) == 0 && ::pipe2(errPipe, O_CLOEXEC) == 0, "pipe2");
    int outFile = -1;
    if (!setup.outputPath.empty()) {
        outFile = ::open(setup.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        Check(outFile >= 0, "open of the output file");
    }

    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    Check(child >= 0, "fork");
    if (child == 0) {
        ::dup2(input, 0);
        ::dup2(outFile >= 0 ? outFile : outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // Closed after the moves above, which would otherwise fill these numbers again.
        for (const int fd : setup.closed)
            ::close(fd);
        for (const std::string &setting : setup.environment)
            ::putenv(const_cast<char *>(setting.c_str()));
        if (!setup.folder.empty() && ::chdir(setup.folder.c_str()) != 0)
            ::_exit(126);
        // The user goes last: once it is changed, the process may no longer change its groups.
        if (setup.unprivileged && IsRoot()
            && (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedGroup()) != 0
                || ::setuid(UnprivilegedUser()) != 0))
            ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(input);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (outFile >= 0)
        ::close(outFile);

    ProgramResult result;
    ReadBoth(outPipe[0], errPipe[0], result.out, result.err);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Kept open until the child has ended, because closing this side hangs up the child's
    // terminal.
    if (terminal >= 0)
        ::close(terminal);
    // SIGKILL, number 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
