#include "AnsiCodePage.h"
#include "ChildProcess.h"
#include "ConvertError.h"
#include "ConvertFile.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <utility>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// How a run meets files that POSIX keeps from it: locks, permissions, pipes and devices.
namespace {

const std::string kHeader = "Date,Open,High,Low,Close,Volume";
const std::string kRow1 = "2020-01-10,10.5,11,10.1,10.9,12345";
const std::string kOut1 = "2020.01.10,00:00,10.5,11,10.1,10.9";

TEST(ConvertFile, FailsToOpenAMissingFileAndKeepsTheBuffer)
{
    TempDir dir;
    LineList lines;
    lines.SetText(u"previous\r\n");
    EXPECT_EQ(ConvertError(dir.file("missing.csv"), lines),
              "Cannot open file \"" + dir.file("missing.csv") + "\". No such file or directory");
    EXPECT_EQ(lines.Text(), u"previous\r\n");
}

TEST(ConvertFile, NamesTheFileByItsAbsolutePath)
{
    TempDir dir;
    const std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    LineList lines;
    const std::string message = ConvertError("sub/../gone.csv", lines);
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_EQ(message, "Cannot open file \"" + dir.file("gone.csv") + "\". No such file or directory");
}

TEST(ConvertFile, RefusesWhatIsNotARegularFile)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    LineList lines;
    EXPECT_EQ(ConvertError(dir.path(), lines), "Cannot open file \"" + dir.path() + "\". Is a directory");
    EXPECT_EQ(ConvertError(fifo, lines), "Cannot open file \"" + fifo + "\". Not a regular file");
    EXPECT_EQ(ConvertError("/dev/zero", lines), "Cannot open file \"/dev/zero\". Not a regular file");
    // A socket cannot be opened at all: it is no regular file either.
    const std::string socketName = dir.file("socket");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketName.size(), sizeof address.sun_path);
    socketName.copy(address.sun_path, socketName.size());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    EXPECT_EQ(ConvertError(socketName, lines), "Cannot open file \"" + socketName + "\". Not a regular file");
    ::close(listening);
}

// A file whose whole path is longer than PATH_MAX, reached by a relative one: converted as
// any other. A path that long given whole cannot be opened, and says so.
TEST(ConvertFile, APathLongerThanPathMax)
{
    TempDir dir;
    const std::string told = RunInChild([&] {
        const std::string part(200, 'd');
        std::string whole = dir.path();
        if (::chdir(dir.path().c_str()) != 0)
            return std::string("<cannot enter the folder>");
        int depth = 0;
        for (; whole.size() <= PATH_MAX + 100; ++depth) {
            if (::mkdir(part.c_str(), 0755) != 0 || ::chdir(part.c_str()) != 0)
                return std::string("<cannot make the folders>");
            whole += "/" + part;
        }
        whole += "/records.csv";
        WriteBytes("records.csv", kVarnuFixture);
        LineList lines;
        std::string story = "relative: " + ConvertError("records.csv", lines);
        story += "\nfile: " + ReadBytes("records.csv");
        story += "\nbeside it: " + ListFolder(".");
        const std::string message = ConvertError(whole, lines);
        story += "\nwhole: " + std::string(message == "Cannot open file \"" + whole + "\". File name too long" ? "too long" : message);
        // Removed here: the test's own clean-up cannot reach that deep.
        ::unlink("records.csv");
        for (; depth > 0; --depth)
            if (::chdir("..") != 0 || ::rmdir(part.c_str()) != 0)
                return story + "\n<cannot remove the folders>";
        return story;
    });
    EXPECT_EQ(told, "relative: \nfile: " + std::string(kBrellocFixture) + "\nbeside it: records.csv\nwhole: too long");
}

TEST(ConvertFile, FailsToOpenAFileLockedForWriting)
{
    TempDir dir;
    const std::string name = dir.file("locked.csv");
    const std::string input = kHeader + "\r\n" + kRow1 + "\r\n";
    WriteBytes(name, input);
    const int holder = ::open(name.c_str(), O_RDWR);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    LineList lines;
    EXPECT_EQ(ConvertError(name, lines), "Cannot open file \"" + name + "\". Resource temporarily unavailable");
    ::close(holder);
    EXPECT_EQ(ReadBytes(name), input);
}

TEST(ConvertFile, FailsToCreateAFileThatOthersAreReading)
{
    TempDir dir;
    const std::string name = dir.file("shared.csv");
    const std::string input = kHeader + "\r\n" + kRow1 + "\r\n";
    WriteBytes(name, input);
    LineList lines;
    HeadlessGauge gauge;
    int holder = -1;
    std::string message;
    try {
        // The reader takes its lock after the load, as another program would mid-run.
        ConvertFile(name, lines, gauge, RunPass::Counted, [&] {
            holder = ::open(name.c_str(), O_RDONLY);
            ::flock(holder, LOCK_SH);
        });
    } catch (const Exception &error) {
        message = error.what();
    }
    ::close(holder);
    EXPECT_EQ(message, "Cannot create file \"" + name + "\". Resource temporarily unavailable");
    EXPECT_EQ(ReadBytes(name), input);
    EXPECT_EQ(lines.Text(), std::u16string(kOut1.begin(), kOut1.end()) + u"\r\n");
}

// Others hold the big file open for reading from the start: the new file cannot be made
// once the first piece is ready, part way through the lines, and the failure still comes
// after the last line with the converted text in the buffer and the file as it was.
TEST(ConvertFile, FailsToCreateABigFileThatOthersAreReadingAfterTheLastLine)
{
    const std::string row = "2020-01-10,10.5,11,10.1,10.9,12345\r\n";
    const std::string rewritten = "2020.01.10,00:00,10.5,11,10.1,10.9\r\n";
    std::string input = "Date,Open,High,Low,Close,Volume\r\n";
    std::string converted;
    std::size_t lines = 1;
    for (; input.size() < (1u << 20); ++lines) {
        input += row;
        converted += rewritten;
    }
    TempDir dir;
    const std::string name = dir.file("shared.csv");
    WriteBytes(name, input);
    const int holder = ::open(name.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    LineList lines_;
    HeadlessGauge gauge;
    int percentAtTheEnd = -1;
    const std::string message = ConvertError(name, lines_, gauge, [&] { percentAtTheEnd = gauge.PercentDone(); });
    ::close(holder);
    EXPECT_EQ(message, "Cannot create file \"" + name + "\". Resource temporarily unavailable");
    EXPECT_EQ(percentAtTheEnd, 100);
    EXPECT_TRUE(ReadBytes(name) == input);
    EXPECT_EQ(ListFolder(dir.path()), "shared.csv");
    EXPECT_EQ(lines_.Count(), lines - 1);
    std::u16string text;
    AnsiCodePage::DecodeAppend(converted, text);
    EXPECT_TRUE(lines_.Text() == text);
}

// Another program that takes a POSIX record lock on the file, with lockf or fcntl, in a
// process of its own; it holds it until the holder is gone.
class RecordLockHolder
{
public:
    enum class Lock { Lockf, FcntlWrite, FcntlRead };

    RecordLockHolder(const std::string &path, Lock lock)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            char command;
            char told = 'n';
            if (::read(toChild[0], &command, 1) == 1) {
                const int fd = ::open(path.c_str(), lock == Lock::FcntlRead ? O_RDONLY : O_RDWR);
                struct flock record
                {};
                record.l_type = lock == Lock::FcntlRead ? F_RDLCK : F_WRLCK;
                record.l_whence = SEEK_SET;
                const bool locked =
                    lock == Lock::Lockf ? ::lockf(fd, F_TLOCK, 0) == 0 : ::fcntl(fd, F_SETLK, &record) == 0;
                told = locked ? 'y' : 'n';
            }
            [[maybe_unused]] const ssize_t sent = ::write(fromChild[1], &told, 1);
            // Held until the other end closes.
            while (::read(toChild[0], &command, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        command_ = toChild[1];
        answer_ = fromChild[0];
    }
    ~RecordLockHolder()
    {
        ::close(command_);
        ::close(answer_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    RecordLockHolder(const RecordLockHolder &) = delete;
    RecordLockHolder &operator=(const RecordLockHolder &) = delete;

    // Takes the lock now; false where it could not.
    bool Take()
    {
        char told = 'n';
        return ::write(command_, "l", 1) == 1 && ::read(answer_, &told, 1) == 1 && told == 'y';
    }

private:
    pid_t pid_ = -1;
    int command_ = -1;
    int answer_ = -1;
};

TEST(ConvertFile, HonoursTheRecordLocksOfOtherPrograms)
{
    using Lock = RecordLockHolder::Lock;
    const std::string input = kHeader + "\r\n" + kRow1 + "\r\n";
    const struct
    {
        const char *what;
        Lock lock;
        bool duringTheRun;
        const char *message; // %s for the path
    } cases[] = {
        {"lockf before the run", Lock::Lockf, false, "Cannot open file \"%s\". Resource temporarily unavailable"},
        {"an fcntl write lock before the run", Lock::FcntlWrite, false,
         "Cannot open file \"%s\". Resource temporarily unavailable"},
        // Reading beside another reader is fine; writing is not.
        {"an fcntl read lock before the run", Lock::FcntlRead, false,
         "Cannot create file \"%s\". Resource temporarily unavailable"},
        {"lockf during the run", Lock::Lockf, true, "Cannot create file \"%s\". Resource temporarily unavailable"},
        {"an fcntl read lock during the run", Lock::FcntlRead, true,
         "Cannot create file \"%s\". Resource temporarily unavailable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("locked.csv");
        WriteBytes(name, input);
        RecordLockHolder holder(name, c.lock);
        if (!c.duringTheRun) {
            ASSERT_TRUE(holder.Take());
        }
        LineList lines;
        bool taken = false;
        const std::string message = ConvertError(name, lines, [&] {
            if (c.duringTheRun && !std::exchange(taken, true)) {
                EXPECT_TRUE(holder.Take());
            }
        });
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, name);
        EXPECT_EQ(message, expected);
        EXPECT_EQ(ReadBytes(name), input);
        EXPECT_EQ(ListFolder(dir.path()), "locked.csv");
    }
}

TEST(ConvertFile, FailsToCreateAFileItMayNotWrite)
{
    TempDir dir;
    const std::string name = dir.file("readonly.csv");
    const std::string input = kHeader + "\r\n" + kRow1 + "\r\n";
    WriteBytes(name, input);
    ::chmod(name.c_str(), 0444);
    const std::string message = RunUnprivileged([&] {
        LineList lines;
        return ConvertError(name, lines);
    });
    EXPECT_EQ(message, "Cannot create file \"" + name + "\". Permission denied");
    EXPECT_EQ(ReadBytes(name), input);
    EXPECT_EQ(ListFolder(dir.path()), "readonly.csv");
}

} // namespace

namespace {

// A big text, written as a refusal found late in the one pass would have it.
std::string BigRows(const std::string &lineBreak)
{
    std::string text = kHeader + lineBreak;
    while (text.size() < (std::size_t(3) << 20))
        text += kRow1 + lineBreak;
    return text;
}

} // namespace

// What the one pass finds only near the end (a NUL, lone breaks that take the text past the
// capacity) fails before anything replaces the file: the new content is dropped, the file
// and its other names keep the old bytes, and nothing is left beside it. With a second hard
// link the save goes in place, where the content waits in memory.
TEST(ConvertFile, ARefusalLateInTheOnePassLeavesTheFileAlone)
{
    const std::string nulFarIn = BigRows("\r\n") + kRow1 + std::string(1, '\0') + "\r\n";
    const std::string lfRows = BigRows("\n");
    struct Case
    {
        const char *what;
        std::string input;
        std::size_t capacity;
        std::string message; // %s for the file's path
    };
    const Case cases[] = {
        {"a NUL far in", nulFarIn, LineList::kDefaultCapacity,
         "Cannot convert file \"%s\". Its text holds a NUL character, which a text file cannot hold; a UTF-16 "
         "file needs a byte-order mark to be read as UTF-16"},
        {"LF breaks that take the text past the capacity", lfRows, lfRows.size() + 10, "Text exceeds memo capacity"},
    };
    for (const Case &c : cases) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (linked ? ", a second hard link" : ""));
            TempDir dir;
            const std::string name = dir.file("records.csv");
            WriteBytes(name, c.input);
            if (linked) {
                ASSERT_EQ(::link(name.c_str(), dir.file("link.csv").c_str()), 0);
            }
            LineList lines(c.capacity);
            HeadlessGauge gauge;
            std::string message = c.message;
            if (const std::size_t at = message.find("%s"); at != std::string::npos)
                message.replace(at, 2, name);
            EXPECT_EQ(ConvertError(name, lines, gauge, [] {}, RunPass::One), message);
            EXPECT_TRUE(ReadBytes(name) == c.input);
            if (linked) {
                EXPECT_TRUE(ReadBytes(dir.file("link.csv")) == c.input);
            }
            EXPECT_EQ(ListFolder(dir.path()), linked ? "link.csv records.csv" : "records.csv");
        }
    }
}
