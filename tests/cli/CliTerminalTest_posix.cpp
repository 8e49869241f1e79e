// The built program on standard input that comes slowly from the test, so that the run
// lasts as long as the test wants: the progress bar drawn on a terminal and absent from a
// pipe, and an interrupted run that leaves nothing in the temporary folder.
#include "ConvertError.h"
#include "ProgramRun.h"
#include "SyscallFault.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <cstring>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

const std::string kProgram = VB_CLI_PROGRAM;
constexpr int kColumns = 50;

std::string Records(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "2020-01-10,10.5,11,10.1,10.9,12345\n";
    return text;
}

std::string Converted(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "2020.01.10,00:00,10.5,11,10.1,10.9\r\n";
    return text;
}

// The program in filter mode, its standard input a pipe the test writes into, standard
// output a file (or, with no path, a pipe the test holds and does not read), standard error
// a pseudo-terminal or a pipe. Typed: "-" is given and the input is typed on the terminal
// of standard error, without echo.
class SlowFilter
{
public:
    SlowFilter(bool terminal, const std::string &outputPath, const std::string &tempFolder = "", bool typed = false,
               bool threads = true)
    {
        const std::string tmpdir = "TMPDIR=" + tempFolder;
        int input[2];
        EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
        int far;
        if (terminal) {
            err_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_TRUE(err_ >= 0 && ::grantpt(err_) == 0 && ::unlockpt(err_) == 0);
            far = ::open(::ptsname(err_), O_RDWR | O_NOCTTY | O_CLOEXEC);
            winsize size{};
            size.ws_col = kColumns;
            size.ws_row = 24;
            EXPECT_EQ(::ioctl(far, TIOCSWINSZ, &size), 0);
            termios modes{};
            EXPECT_EQ(::tcgetattr(far, &modes), 0);
            modes.c_lflag &= ~tcflag_t(ECHO);
            EXPECT_EQ(::tcsetattr(far, TCSANOW, &modes), 0);
        } else {
            int pipeEnds[2];
            EXPECT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
            err_ = pipeEnds[0];
            far = pipeEnds[1];
        }
        int output = -1;
        if (outputPath.empty()) {
            int pipeEnds[2];
            EXPECT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
            out_ = pipeEnds[0];
            output = pipeEnds[1];
        } else {
            output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }
        child_ = ::fork();
        if (child_ == 0) {
            // No core file of a signal that makes one (QUIT, XCPU) in the test's folder.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            // Every signal as a shell gives it to a program it starts in the foreground: a
            // test run in the background has INT and QUIT ignored, which the program keeps.
            for (int number = 1; number < NSIG; ++number)
                ::signal(number, SIG_DFL);
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::dup2(typed ? far : input[0], 0);
            ::dup2(output, 1);
            ::dup2(far, 2);
            if (!tempFolder.empty())
                ::putenv(const_cast<char *>(tmpdir.c_str()));
            if (!threads && !RefuseThreads())
                ::_exit(126);
            ::execl(kProgram.c_str(), kProgram.c_str(), typed ? "-" : static_cast<char *>(nullptr),
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output);
        ::close(far);
        typed_ = typed;
        input_ = input[1];
        if (typed) {
            ::close(input[1]);
            input_ = ::dup(err_);
        }
    }
    ~SlowFilter()
    {
        if (input_ >= 0)
            ::close(input_);
        if (out_ >= 0)
            ::close(out_);
        if (child_ > 0)
            Wait();
        ::close(err_);
    }

    void Write(const std::string &bytes)
    {
        EXPECT_EQ(::write(input_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Closes the pipe, or types Ctrl+D on a line of its own.
    void EndInput()
    {
        if (typed_)
            Write("\x04");
        ::close(std::exchange(input_, -1));
    }

    // Reads standard error until it holds `wanted`, or to its end when wanted is empty.
    // A minute without a byte counts as the end.
    std::string ReadErr(const std::string &wanted = "")
    {
        for (;;) {
            if (!wanted.empty() && err.find(wanted) != std::string::npos)
                return err;
            pollfd end{err_, POLLIN, 0};
            if (::poll(&end, 1, 60'000) <= 0)
                return err;
            char buffer[4096];
            const ssize_t got = ::read(err_, buffer, sizeof buffer);
            if (got > 0)
                err.append(buffer, std::size_t(got));
            else if (got == 0 || errno != EINTR)
                return err; // a pipe's end, or EIO once the terminal's far end is closed
        }
    }

    // The exit status, or 128 + the number of the signal that ended the program.
    int Wait()
    {
        int status = 0;
        ::waitpid(std::exchange(child_, -1), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void Signal(int signal) { ::kill(child_, signal); }

    // Waits until the result has begun to come out on standard output, the pipe: with more
    // than the pipe takes and nobody reading it, the program stays there.
    bool OutputBegun()
    {
        pollfd end{out_, POLLIN, 0};
        return ::poll(&end, 1, 60'000) == 1;
    }

    std::string err;

private:
    pid_t child_ = -1;
    int out_ = -1;
    int input_ = -1;
    int err_ = -1;
    bool typed_ = false;
};

TEST(CliTerminal, DrawsTheBarWhileAFileTakesLongAndClearsItAfterwards)
{
    TempDir dir;
    const std::string output = dir.file("out.csv");
    SlowFilter run(true, output);
    run.Write("Date,Open,High,Low,Close,Volume\n" + Records(1000));
    // Standard input is open, so the run cannot end before the bar shows.
    const std::string before = run.ReadErr("standard input");
    ASSERT_NE(before.find("standard input"), std::string::npos) << before;
    run.Write(Records(1000));
    run.EndInput();
    const std::string all = run.ReadErr();
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_EQ(ReadBytes(output), Converted(2000));

    // Each drawing erases the line and writes the bar; the last one erases it alone.
    const std::string clear = "\r\033[K";
    ASSERT_EQ(all.rfind(clear, 0), 0u) << all;
    ASSERT_GE(all.size(), clear.size());
    EXPECT_EQ(all.substr(all.size() - clear.size()), clear) << all;
    bool sawReading = false;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t next = std::min(all.find(clear, at + clear.size()), all.size());
        const std::string line = all.substr(at + clear.size(), next - at - clear.size());
        at = next;
        if (line.empty())
            continue;
        EXPECT_LT(line.size(), std::size_t(kColumns)) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(line.find("B/s  standard input"), std::string::npos) << line;
        // While standard input is read the share done is not known.
        sawReading = sawReading || line.rfind("  ?%  ", 0) == 0;
    }
    EXPECT_TRUE(sawReading) << all;
}

// No bar where nobody watches it (a pipe), nor over input typed on the terminal it would
// be drawn on.
TEST(CliTerminal, WritesNoBarIntoAPipeNorOverTypedInput)
{
    struct Case
    {
        const char *name;
        bool terminal;
        bool typed;
    };
    for (const Case &c :
         {Case{"standard error a pipe", false, false}, Case{"input typed on the terminal", true, true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string output = dir.file("out.csv");
        SlowFilter run(c.terminal, output, "", c.typed);
        run.Write("Date,Open,High,Low,Close,Volume\n" + Records(1000));
        // Longer than a file may take before its bar shows.
        const timespec wait{1, 500'000'000};
        ::nanosleep(&wait, nullptr);
        run.Write(Records(1000));
        run.EndInput();
        EXPECT_EQ(run.ReadErr(), "");
        EXPECT_EQ(run.Wait(), 0);
        EXPECT_EQ(ReadBytes(output), Converted(2000));
    }
}

// The bar draws on a thread of its own; a process that can start no more threads still
// converts, without a bar.
TEST(CliTerminal, WithoutThreadsTheRunGoesOnWithoutABar)
{
    TempDir dir;
    const std::string output = dir.file("out.csv");
    SlowFilter run(true, output, "", false, false);
    run.Write("Date,Open,High,Low,Close,Volume\n" + Records(1000));
    run.EndInput();
    run.ReadErr();
    EXPECT_EQ(run.Wait(), 0) << run.err;
    EXPECT_EQ(ReadBytes(output), Converted(1000));
}

// Waits until a program in filter mode, with TMPDIR at folder, has kept a first piece of
// standard input in its file there; false if it has not within a minute. Told by the
// system's notices of changes to the folders (inotify), without polling.
bool WaitForKeptInput(const std::string &folder, std::size_t bytes)
{
    const int notices = ::inotify_init1(IN_CLOEXEC);
    if (notices < 0 || ::inotify_add_watch(notices, folder.c_str(), IN_CREATE) < 0)
        return false;
    bool kept = false;
    bool watched = false;
    for (;;) {
        const std::string listed = ListFolder(folder);
        if (!listed.empty()) {
            const std::string own = folder + "/" + listed.substr(0, listed.find(' '));
            // Watched before its file is looked at: a change after the look is a notice.
            if (!watched)
                watched = ::inotify_add_watch(notices, own.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE) >= 0;
            struct stat file
            {};
            if (::stat((own + "/input.csv").c_str(), &file) == 0 && std::size_t(file.st_size) >= bytes) {
                kept = true;
                break;
            }
        }
        pollfd end{notices, POLLIN, 0};
        char buffer[4096];
        if (::poll(&end, 1, 60'000) != 1 || ::read(notices, buffer, sizeof buffer) <= 0)
            break;
    }
    ::close(notices);
    return kept;
}

// Every signal that would end the program, and that a save holds back, removes the input
// kept in the temporary folder and then ends the program as it would have: while standard
// input comes in, and once it is all kept and converted, while the result goes out.
TEST(CliTerminal, ASignalEndsAFilterWithNothingLeftInTheTemporaryFolder)
{
    const int signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2,  SIGALRM, SIGVTALRM,
                           SIGXCPU, SIGPWR,  SIGPROF, SIGIO,   SIGSTKFLT, SIGRTMIN, SIGRTMAX};
    const std::string header = "Date,Open,High,Low,Close,Volume\n";
    for (const bool comingIn : {true, false}) {
        for (const int signal : signals) {
            SCOPED_TRACE(std::string(comingIn ? "while standard input comes in, " : "while the result goes out, ")
                         + ::strsignal(signal));
            TempDir temp;
            // Output larger than a pipe holds.
            SlowFilter run(false, "", temp.path());
            run.Write(header + Records(1000));
            if (comingIn) {
                // Standard input stays open: the program cannot end before the signal.
                ASSERT_TRUE(WaitForKeptInput(temp.path(), header.size()));
            } else {
                run.Write(Records(3000));
                run.EndInput();
                ASSERT_TRUE(run.OutputBegun());
            }
            run.Signal(signal);
            EXPECT_EQ(run.Wait(), 128 + signal);
            EXPECT_EQ(ListFolder(temp.path()), "");
        }
    }
}

} // namespace
