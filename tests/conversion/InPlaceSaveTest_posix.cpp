// Saves that overwrite the file in place, where no new file can take its place: a file with
// another hard link, a file mounted on its own, a folder that keeps every name. Every signal
// that would end the program and comes during the overwrite takes effect once the whole new
// content is there; a save that cannot complete (the size limit) leaves the file untouched;
// another program that changes the file meanwhile is told of, and nothing it wrote is cut.
// Where the new file has a name from the start, a signal removes it before the end.
#include "ChildProcess.h"
#include "ConvertError.h"
#include "ConvertFile.h"
#include "FileSystemFolder.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "OtherProgram.h"
#include "SyscallFault.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Some megabytes, so that the overwrite goes in more than one piece. Its new content is
// longer than the old, or with long volumes shorter.
struct BigText
{
    std::string input = "Date,Open,High,Low,Close,Volume\r\n";
    std::string converted;

    explicit BigText(const std::string &volume = "5")
    {
        while (input.size() < (std::size_t(6) << 20)) {
            input += "2020-01-10,1,2,3,4," + volume + "\r\n";
            converted += "2020.01.10,00:00,1,2,3,4\r\n";
        }
    }
};

// Converts name in place, calling act once when the first new bytes are in the file: the
// overwrite has begun. Returns the message, and whether act was called.
std::string ConvertActingAtTheFirstWrite(const std::string &name, const std::function<void()> &act)
{
    const int watch = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    LineList lines;
    HeadlessGauge gauge;
    bool acted = false;
    const std::string message = ConvertError(name, lines, gauge, [&] {
        if (acted || gauge.Progress() != gauge.MaxValue())
            return;
        char first[4] = {};
        if (::pread(watch, first, sizeof first, 0) == 4 && std::memcmp(first, "2020", 4) == 0) {
            acted = true;
            act();
        }
    });
    ::close(watch);
    return std::string(acted ? "" : "<never acted> ") + message;
}

// No core file from the signals whose default dumps one.
void NoCoreFiles()
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

TEST(InPlaceSave, ASignalDuringTheOverwriteTakesEffectOnceTheFileIsWhole)
{
    const BigText text;
    const int signals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,  SIGUSR2,  SIGVTALRM,
                           SIGPROF, SIGXCPU, SIGXFSZ,   SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMAX};
    for (const int signal : signals) {
        SCOPED_TRACE(std::to_string(signal) + " " + strsignal(signal));
        TempDir dir;
        const std::string name = dir.file("records.csv");
        const std::string other = dir.file("second-name.csv");
        WriteBytes(name, text.input);
        ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
        const std::string told = RunInChild([&] {
            NoCoreFiles();
            std::signal(signal, SIG_DFL);
            const std::string message = ConvertActingAtTheFirstWrite(name, [&] { ::kill(::getpid(), signal); });
            return "the run went on after the signal: " + message;
        });
        EXPECT_EQ(told, "<child ended by signal " + std::to_string(signal) + ">");
        EXPECT_TRUE(ReadBytes(name) == text.converted) << "the file is not the whole converted text";
        EXPECT_TRUE(ReadBytes(other) == text.converted) << "the other name does not name the file any more";
        EXPECT_EQ(ListFolder(dir.path()), "records.csv second-name.csv");
    }
}

// A size limit below the new content's size: the save fails before a byte is written, and
// the signal the limit raises does not end the program part way. In place (a second name)
// and through a new file alike.
TEST(InPlaceSave, ASaveBeyondTheFileSizeLimitLeavesTheFileUntouched)
{
    const BigText text;
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "through a new file");
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, text.input);
        if (inPlace) {
            ASSERT_EQ(::link(name.c_str(), dir.file("second-name.csv").c_str()), 0);
        }
        const std::string told = RunInChild([&] {
            NoCoreFiles();
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = text.input.size();
            ::setrlimit(RLIMIT_FSIZE, &limit);
            LineList lines;
            return ConvertError(name, lines);
        });
        EXPECT_EQ(told, "Stream write error");
        EXPECT_TRUE(ReadBytes(name) == text.input) << "the file was touched";
        EXPECT_EQ(ListFolder(dir.path()), inPlace ? "records.csv second-name.csv" : "records.csv");
    }
}

// Another program changes the file once its overwrite has begun: the save stops with the
// changed message, and what that program wrote is still there.
TEST(InPlaceSave, AChangeDuringTheOverwriteIsToldAndNothingWrittenIsCut)
{
    const BigText text;
    const std::string appended = "2020-01-14,1,2,3,4,5\r\n";
    const struct
    {
        const char *what;
        std::function<void(const std::string &name)> change;
        // What the file holds afterwards, from the whole new content.
        std::function<bool(const std::string &after)> holds;
    } cases[] = {
        {"appended to",
         [&](const std::string &name) {
             const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             ASSERT_EQ(::write(fd, appended.data(), appended.size()), static_cast<ssize_t>(appended.size()));
             ::close(fd);
         },
         [&](const std::string &after) { return after.ends_with(appended); }},
        {"truncated", [](const std::string &name) { ASSERT_EQ(::truncate(name.c_str(), 100), 0); },
         [](const std::string &after) { return after.size() == 100; }},
        {"moved away",
         [](const std::string &name) { ASSERT_EQ(::rename(name.c_str(), (name + ".moved").c_str()), 0); },
         [](const std::string &) { return true; }},
        {"deleted", [](const std::string &name) { ASSERT_EQ(::unlink(name.c_str()), 0); },
         [](const std::string &) { return true; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("records.csv");
        const std::string other = dir.file("second-name.csv");
        WriteBytes(name, text.input);
        ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
        const std::string told =
            RunInChild([&] { return ConvertActingAtTheFirstWrite(name, [&] { c.change(name); }); });
        EXPECT_EQ(told,
                  "Cannot create file \"" + name + "\". The file was changed by another program during the conversion");
        EXPECT_TRUE(c.holds(ReadBytes(other)));
    }
}

// Another program that opens the file the moment its overwrite in place has begun, to append
// a record or to truncate it. Where the save can take a write lease (as root, by CAP_LEASE,
// or as the file's owner), that program waits until the new content is whole and on disk,
// then does what it came for: the save completes, the record follows the new content, or
// the new content is cut where that program cut it. Where no lease can be had (a user who
// may write the file but does not own it), the change stops the save with the changed
// message and what that program wrote stays.
TEST(InPlaceSave, AnotherProgramOpeningTheFileDuringTheOverwriteWaitsForIt)
{
    std::ifstream enabled("/proc/sys/fs/leases-enable");
    int leases = 1;
    enabled >> leases;
    if (leases == 0)
        GTEST_SKIP() << "leases are disabled on this system (fs.leases-enable is 0); skipped";
    const std::string record = "2020-01-14,1,2,3,4,5\r\n";
    enum class Who { RootNotOwner, Owner, NeitherOwnerNorCapLease };
    const struct
    {
        const char *what;
        std::function<void(const std::string &name)> act;
        // What the file holds afterwards, from the whole new content; "" from its old one
        // where the save stopped.
        std::function<std::string(const std::string &converted)> leased;
        std::function<bool(const std::string &after)> changed;
    } acts[] = {
        {"appends a record",
         [&](const std::string &name) {
             const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             [[maybe_unused]] const ssize_t written = ::write(fd, record.data(), record.size());
             ::close(fd);
         },
         [&](const std::string &converted) { return converted + record; },
         [&](const std::string &after) { return after.ends_with(record); }},
        {"truncates it to 100 bytes",
         [](const std::string &name) { [[maybe_unused]] const int cut = ::truncate(name.c_str(), 100); },
         [](const std::string &converted) { return converted.substr(0, 100); },
         [](const std::string &after) { return after.size() == 100; }},
    };
    const struct
    {
        const char *what;
        Who who;
    } people[] = {
        {"root, who does not own the file (CAP_LEASE)", Who::RootNotOwner},
        {"the file's owner", Who::Owner},
        {"a user who may write the file but does not own it", Who::NeitherOwnerNorCapLease},
    };
    for (const char *volume : {"5", "123456789"}) {
        const BigText text(volume);
        for (const auto &person : people) {
            for (const auto &act : acts) {
                SCOPED_TRACE(std::string(person.what) + " converts, another program " + act.what
                             + (text.converted.size() > text.input.size() ? ", the new content longer"
                                                                          : ", the new content shorter"));
                if (person.who != Who::Owner && !IsRoot()) {
                    std::printf("needs root to convert another user's file; skipped\n");
                    continue;
                }
                TempDir dir;
                const std::string name = dir.file("records.csv");
                const std::string other = dir.file("second-name.csv");
                WriteBytes(name, text.input);
                ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
                if (person.who != Who::NeitherOwnerNorCapLease && IsRoot()) {
                    ASSERT_EQ(::chown(name.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
                }
                ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
                struct stat before
                {};
                ASSERT_EQ(::stat(name.c_str(), &before), 0);

                OtherProgram program([&] { act.act(name); });
                const auto convert = [&] {
                    LineList lines;
                    bool told = false;
                    bool heldBack = false;
                    const std::string message = ConvertError(name, lines, [&] {
                        struct stat now
                        {};
                        // The first pieces are in the file: it was written to.
                        if (told || ::stat(name.c_str(), &now) != 0
                            || (now.st_mtim.tv_sec == before.st_mtim.tv_sec
                                && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec
                                && now.st_ctim.tv_sec == before.st_ctim.tv_sec
                                && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec))
                            return;
                        told = true;
                        heldBack = !program.ActOn(name);
                    });
                    return std::string(!told ? "<never acted> " : heldBack ? "held back; " : "not held back; ") + message;
                };
                const std::string told = person.who == Who::RootNotOwner ? RunInChild(convert) : RunUnprivileged(convert);
                program.Finish();
                const std::string after = ReadBytes(other);
                if (person.who == Who::NeitherOwnerNorCapLease) {
                    EXPECT_EQ(told, "not held back; Cannot create file \"" + name
                                        + "\". The file was changed by another program during the conversion");
                    EXPECT_TRUE(act.changed(after)) << "what the other program wrote is gone";
                } else {
                    EXPECT_EQ(told, "held back; ");
                    EXPECT_TRUE(after == act.leased(text.converted))
                        << "the file is not the new content with the other program's change after it ("
                        << after.size() << " bytes)";
                    EXPECT_EQ(after.find('\0'), std::string::npos) << "NUL bytes in the file";
                }
                EXPECT_EQ(ListFolder(dir.path()), "records.csv second-name.csv");
            }
        }
    }
}

// Sets or clears the append-only attribute of a folder; false where it cannot be had.
bool SetAppendOnly(const std::string &folder, bool on, std::string &why)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!done)
        why = std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
    return done;
}

// A folder that takes new names but lets none go (append-only): a new file named there
// would stay for good, so the save goes in place and nothing is left beside the file.
TEST(InPlaceSave, AnAppendOnlyFolderGetsNothingBesideTheFile)
{
    for (const auto type : {FileSystemFolder::Type::Ext4, FileSystemFolder::Type::Tmpfs}) {
        for (const bool unnamedFiles : {true, false}) {
            SCOPED_TRACE(std::string(TypeName(type)) + (unnamedFiles ? ", unnamed files" : ", named files only"));
            const FileSystemFolder folder(type);
            if (!folder.ready()) {
                std::printf("%s: %s; skipped\n", TypeName(type), folder.whyNot().c_str());
                continue;
            }
            const std::string inner = folder.file("kept");
            ASSERT_EQ(::mkdir(inner.c_str(), 0755), 0);
            const std::string name = inner + "/records.csv";
            WriteBytes(name, kVarnuFixture);
            std::string why;
            if (!SetAppendOnly(inner, true, why)) {
                std::printf("%s: no append-only attribute here (%s); skipped\n", TypeName(type), why.c_str());
                continue;
            }
            const std::string told = RunInChild([&] {
                if (!unnamedFiles && !RefuseUnnamedFiles(EOPNOTSUPP))
                    return std::string("<cannot refuse unnamed files here>");
                LineList lines;
                return ConvertError(name, lines);
            });
            const std::string after = ReadBytes(name);
            const std::string beside = ListFolder(inner);
            ASSERT_TRUE(SetAppendOnly(inner, false, why)) << why;
            EXPECT_EQ(told, "");
            EXPECT_EQ(after, kBrellocFixture);
            EXPECT_EQ(beside, "records.csv");
        }
    }
}

// A file system where no space can be reserved (ext2: no fallocate): the free room is
// counted instead. A save that fits goes through; one that does not fails before its first
// byte, the file and what fills the disk untouched.
TEST(InPlaceSave, WithoutReservationsTheRoomIsCountedFirst)
{
    const FileSystemFolder folder(FileSystemFolder::Type::Ext2);
    if (!folder.ready())
        GTEST_SKIP() << "ext2: " << folder.whyNot() << "; skipped";
    {
        const std::string probe = folder.file("probe");
        const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const bool reserves = ::fallocate(fd, 0, 0, 4096) == 0 || errno != EOPNOTSUPP;
        ::close(fd);
        ::unlink(probe.c_str());
        if (reserves)
            GTEST_SKIP() << "this ext2 reserves space (fallocate works); skipped";
    }
    // About 1 MiB, growing by a sixth when converted; shrinking with long volumes.
    std::string longer = "Date,Open,High,Low,Close,Volume\r\n";
    std::string shorter = longer;
    std::string longerConverted;
    std::string shorterConverted;
    while (longer.size() < (std::size_t(1) << 20)) {
        longer += "2020-01-10,1,2,3,4,5\r\n";
        shorter += "2020-01-10,1,2,3,4,123456789\r\n";
        longerConverted += "2020.01.10,00:00,1,2,3,4\r\n";
        shorterConverted += "2020.01.10,00:00,1,2,3,4\r\n";
    }
    const struct
    {
        const char *what;
        const std::string &input;
        const std::string &converted;
        // Free bytes left on the disk once the file is there, or 0 for as many as there are.
        std::size_t room;
        const char *message;
    } cases[] = {
        {"longer, with room for it", longer, longerConverted, 0, ""},
        {"longer, with room for half the growth", longer, longerConverted,
         (longerConverted.size() - longer.size()) / 2, "Stream write error"},
        {"shorter, on a full disk", shorter, shorterConverted, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = folder.file("records.csv");
        const std::string other = folder.file("second-name.csv");
        const std::string filler = folder.file("filler");
        WriteBytes(name, c.input);
        ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
        std::string fill;
        if (c.room > 0) {
            struct statvfs room
            {};
            ASSERT_EQ(::statvfs(folder.path().c_str(), &room), 0);
            const std::size_t free = room.f_bfree * room.f_frsize;
            // The filler's own blocks of block numbers take some room too.
            fill.assign(free > c.room + 65536 ? free - c.room - 65536 : 0, 'x');
            WriteBytes(filler, fill);
            ::sync();
            ASSERT_EQ(::statvfs(folder.path().c_str(), &room), 0);
            ASSERT_LT(room.f_bfree * room.f_frsize, c.room + 65536 + 8192) << "the disk could not be filled";
        }
        LineList lines;
        EXPECT_EQ(ConvertError(name, lines), c.message);
        const std::string after = ReadBytes(other);
        EXPECT_TRUE(after == (*c.message ? c.input : c.converted))
            << (*c.message ? "the file was touched" : "the file is not the converted text") << " (" << after.size()
            << " bytes)";
        if (c.room > 0) {
            EXPECT_TRUE(ReadBytes(filler) == fill) << "what fills the disk changed";
        }
        ::unlink(name.c_str());
        ::unlink(other.c_str());
        ::unlink(filler.c_str());
    }
}

// Where the new file must have a name from the start (no unnamed files), a signal that
// would end the program during the rewrite removes that name first.
TEST(InPlaceSave, ASignalRemovesTheNamedNewFileBeforeTheEnd)
{
    const BigText text;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1}) {
        SCOPED_TRACE(std::to_string(signal) + " " + strsignal(signal));
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, text.input);
        const std::string told = RunInChild([&] {
            NoCoreFiles();
            if (!RefuseUnnamedFiles(EOPNOTSUPP))
                return std::string("<cannot refuse unnamed files here>");
            std::signal(signal, SIG_DFL);
            LineList lines;
            HeadlessGauge gauge;
            bool sent = false;
            const std::string message = ConvertError(name, lines, gauge, [&] {
                // Once the new file stands beside the old one.
                if (!sent && ListFolder(dir.path()) != "records.csv") {
                    sent = true;
                    ::kill(::getpid(), signal);
                }
            });
            return std::string(sent ? "the run went on after the signal: " : "no signal was sent: ") + message;
        });
        EXPECT_EQ(told, "<child ended by signal " + std::to_string(signal) + ">");
        EXPECT_TRUE(ReadBytes(name) == text.input) << "the file was touched";
        EXPECT_EQ(ListFolder(dir.path()), "records.csv");
    }
}

// A single file bind-mounted over another, as a container gets one: it cannot be renamed
// over, so it is overwritten in place.
TEST(InPlaceSave, AFileMountedOnItsOwnIsOverwrittenInPlace)
{
    if (!IsRoot())
        GTEST_SKIP() << "needs root to bind-mount a file; skipped";
    TempDir dir;
    const std::string source = dir.file("source.csv");
    const std::string name = dir.file("records.csv");
    WriteBytes(source, kVarnuFixture);
    WriteBytes(name, "");
    if (::mount(source.c_str(), name.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount a file here: " << std::strerror(errno) << "; skipped";
    LineList lines;
    const std::string message = ConvertError(name, lines);
    const std::string after = ReadBytes(name);
    ::umount2(name.c_str(), MNT_DETACH);
    EXPECT_EQ(message, "");
    EXPECT_EQ(after, kBrellocFixture);
    EXPECT_EQ(ReadBytes(source), kBrellocFixture);
    EXPECT_EQ(ListFolder(dir.path()), "records.csv source.csv");
}

} // namespace
