/*
 * Forks a child to run a function and carries the returned string back through a pipe, so changes
 * to the child's user or resource limits never reach the parent. Failures come back as text in
 * that same string.
 */
#include "ChildProcess.h"

#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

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
        // The order matters: once the user id is no longer root's, the group calls would be
        // refused.
        if (dropPrivileges && IsRoot()
            && (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedGroup()) != 0
                || ::setuid(UnprivilegedUser()) != 0)) {
            result = "<cannot drop privileges>";
        } else {
            try {
                result = body();
            } catch (const std::exception &error) {
                result = std::string("<exception> ") + error.what();
            }
        }
        // Leaving by _exit skips the exit handlers and stdio buffers copied from the parent.
        const ssize_t ignored = ::write(pipeEnds[1], result.data(), result.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[4096];
    // Reading to the end before waitpid keeps a child whose result overfills the pipe from
    // blocking forever.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by signal 9 before writing yields "<child ended by signal 9>".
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
