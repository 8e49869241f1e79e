// A run short of file descriptors, of memory, of capacity or of threads: it fails with its
// message and leaves the file alone, or completes, and the next run works.
#include "ConvertError.h"
#include "ConvertFile.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "ChildProcess.h"
#include "SyscallFault.h"
#include "TempDir.h"
#include "Threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#ifdef VB_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

namespace {

using namespace std::string_literals;

ino_t Inode(const std::string &path)
{
    struct stat status
    {};
    ::stat(path.c_str(), &status);
    return status.st_ino;
}

// Lets the process open only `spare` more files, whatever it holds open now.
void LeaveDescriptors(rlim_t spare)
{
    const int lowest = ::fcntl(0, F_DUPFD, 0);
    ::close(lowest);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowest) + spare;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

TEST(ResourceFaults, RunningOutOfFileDescriptors)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers' own checks need free file descriptors; skipped";
    struct Case
    {
        const char *what;
        bool beforeLoad;
        rlim_t spare;
        std::string message; // %s stands for the path
        std::string file;
    };
    const Case cases[] = {
        {"none left for the load", true, 0, "Cannot open file \"%s\". Too many open files", kVarnuFixture},
        // The file opens, and its folder cannot: the save says why, not that the file changed.
        {"one left for the load", true, 1, "Cannot create file \"%s\". Too many open files", kVarnuFixture},
        {"none left for the save", false, 0, "Cannot create file \"%s\". Too many open files", kVarnuFixture},
        // No descriptor for a new file beside it: the save overwrites the file in place.
        {"one left for the save", false, 1, "", kBrellocFixture},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, kVarnuFixture);
        const ino_t before = Inode(name);
        const std::string told = RunInChild([&] {
            rlimit saved{};
            ::getrlimit(RLIMIT_NOFILE, &saved);
            LineList lines;
            if (c.beforeLoad)
                LeaveDescriptors(c.spare);
            bool limited = c.beforeLoad;
            std::string story = "message: " + ConvertError(name, lines, [&] {
                                    if (!std::exchange(limited, true))
                                        LeaveDescriptors(c.spare);
                                });
            ::setrlimit(RLIMIT_NOFILE, &saved);
            story += std::string("\nsame file: ") + (Inode(name) == before ? "yes" : "no");
            story += "\nfile: " + ReadBytes(name) + "\nbeside it: " + ListFolder(dir.path());
            WriteBytes(name, kVarnuFixture);
            story += "\nsecond run: " + ConvertError(name, lines);
            return story + ReadBytes(name);
        });
        std::string message = c.message;
        if (const std::size_t at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, name);
        // The same file even after a save: without a descriptor for a new file beside it,
        // the save overwrote it in place.
        EXPECT_EQ(told, "message: " + message + "\nsame file: yes\nfile: " + c.file
                            + "\nbeside it: records.csv\nsecond run: " + kBrellocFixture);
    }
}

long AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kilobytes = 0;
    while (status >> key) {
        if (key == "VmSize:" && status >> kilobytes)
            return kilobytes * 1024;
    }
    return 0;
}

std::string Utf16Le(const std::u16string &text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Waits until every other thread of the process sleeps: a run's workers have then gone as far
// ahead of the calling thread as they may, holding the most memory they ever hold at once,
// as when the calling thread waits for a processor on a busy machine. Reads /proc with
// memory of its own, since the process may have none to spare.
void WaitForTheOtherThreadsToSleep()
{
    const long self = ::syscall(SYS_gettid);
    for (int calm = 0; calm < 3;) {
        const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (tasks < 0)
            return;
        bool asleep = true;
        alignas(8) char entries[4096];
        for (long got; (got = ::syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0;) {
            for (long at = 0; at < got;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
                at += entry->d_reclen;
                const long id = std::strtol(entry->d_name, nullptr, 10);
                if (id <= 0 || id == self)
                    continue;
                char path[64];
                std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", id);
                const int stat = ::open(path, O_RDONLY | O_CLOEXEC);
                char line[512] = {};
                const ssize_t length = stat >= 0 ? ::read(stat, line, sizeof line - 1) : -1;
                if (stat >= 0)
                    ::close(stat);
                const char *const close = length > 0 ? std::strrchr(line, ')') : nullptr;
                // R: running or waiting for a processor; D: in the middle of a read.
                if (close && (close[2] == 'R' || close[2] == 'D'))
                    asleep = false;
            }
        }
        ::close(tasks);
        calm = asleep ? calm + 1 : 0;
        if (!asleep)
            ::sched_yield();
    }
}

// Memory runs out at every point of a run in turn, from the load to the save: a limit on
// the address space that rises step by step. Each run must end with the capacity error
// and the file unchanged, or complete with the whole converted text.
TEST(ResourceFaults, RunningOutOfMemoryAnywhere)
{
    if (kSanitized)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit would allow; skipped";

    // Lines that each grow by ",00:00". Held as UTF-16, for a character without a
    // Windows-1252 byte, the text outgrows its free room part way. As bytes, it goes from
    // the file to the new file through small pieces of memory and is never held whole: the
    // run needs no room for the text and completes whatever the limit.
    std::string narrow = "Date,Open,High,Low,Close\r\n";
    std::u16string wide = u"Date,Open,High,Low,Close\r\n";
    while (narrow.size() < (4u << 20)) {
        narrow += "2020-01-10," + std::string(87, '7') + "\r\n";
        wide += u"2020-01-10,\u4E2D" + std::u16string(86, u'7') + u"\r\n";
    }
    const struct
    {
        std::string input;
        std::size_t outcomes;
    } cases[] = {{narrow, 1}, {Utf16Le(wide), 3}};

    for (const auto &fixture : cases) {
        // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
        const std::string &input = fixture.input;
        const std::size_t outcomes = fixture.outcomes;
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, input);
        LineList unlimited;
        ASSERT_EQ(ConvertError(name, unlimited), "");
        const std::string converted = ReadBytes(name);

        std::set<std::string> seen;
        for (long headroom = 0; headroom <= (40L << 20); headroom += 2L << 20) {
            WriteBytes(name, input);
            const std::string told = RunInChild([&] {
                rlimit saved{};
                ::getrlimit(RLIMIT_AS, &saved);
                rlimit limit = saved;
                limit.rlim_cur = static_cast<rlim_t>(AddressSpaceInUse() + headroom);
                ::setrlimit(RLIMIT_AS, &limit);
                std::string story;
                long pumps = 0;
                {
                    LineList lines;
                    HeadlessGauge gauge;
                    bool waited = false;
                    story = ConvertError(name, lines, gauge, [&] {
                        ++pumps;
                        // Once in the rewrite: the calling thread falls behind its workers.
                        if (!waited && gauge.Progress() > 0) {
                            waited = true;
                            WaitForTheOtherThreadsToSleep();
                        }
                    });
                }
                ::setrlimit(RLIMIT_AS, &saved);
                const std::string after = ReadBytes(name);
                story += after == input       ? ", file unchanged"
                         : after == converted ? ", file converted"
                                              : ", file damaged";
                if (!story.starts_with(","))
                    story += pumps == 0 ? ", at the load" : ", part way";
                // The program goes on once memory is back.
                WriteBytes(name, kVarnuFixture);
                LineList lines;
                const std::string second = ConvertError(name, lines);
                if (second != "" || ReadBytes(name) != kBrellocFixture)
                    story += ", and the next run fails: " + second;
                return story;
            });
            EXPECT_TRUE(told == ", file converted" || told == "Text exceeds memo capacity, file unchanged, at the load"
                        || told == "Text exceeds memo capacity, file unchanged, part way")
                << told << " (with " << (headroom >> 20) << " MB to spare)";
            seen.insert(told);
        }
        // The steps met the fault at the load and part way (UTF-16 only), and not at all.
        EXPECT_EQ(seen.size(), outcomes) << ::testing::PrintToString(seen);
    }
}

// A file that cannot be mapped (no room in the address space, a file system that cannot
// map): a run does not depend on mapping it and completes as any other.
TEST(ResourceFaults, AFileThatCannotBeMappedIsRead)
{
    std::string big = kVarnuFixture;
    std::string converted = kBrellocFixture;
    while (big.size() < (std::size_t(3) << 20)) {
        big += "2020-01-13,11,12,10,11.5,999\r\n";
        converted += "2020.01.13,00:00,11,12,10,11.5\r\n";
    }
    const struct
    {
        const char *what;
        std::string input;
        std::string output;
    } cases[] = {{"a small file", kVarnuFixture, kBrellocFixture}, {"a file of megabytes", big, converted}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, c.input);
        const std::string told = RunInChild([&] {
            if (!RefuseFileMappings(ENOMEM))
                return std::string("<cannot refuse mappings here>");
            LineList lines;
            const std::string message = ConvertError(name, lines);
            const bool same = ReadBytes(name) == c.output;
            return "message: " + message + "\nconverted: " + (same ? "yes" : "no")
                   + "\nlines kept: " + std::to_string(lines.Count());
        });
        EXPECT_EQ(told, "message: \nconverted: yes\nlines kept: "
                            + std::to_string(std::count(c.output.begin(), c.output.end(), '\n')));
    }
}

// A process that may start no more threads: every part of a run that would have a thread of its
// own (the count in halves, the rewrite's workers and writer, the flush, giving up the bytes
// read) is done on the run's own, and the run completes as any other.
TEST(ResourceFaults, ARunWithoutThreadsDoesTheWorkItself)
{
    // Past the sizes where a run looks for threads. A lone LF sends a text the way of a text in
    // memory, and so does a character without a byte of its own.
    const std::size_t size = std::size_t(20) << 20;
    std::string ansi = kVarnuFixture, converted = kBrellocFixture;
    std::u16string wide = u"Date\n2020-01-10,\u0100\r\n";
    std::string wideConverted = "2020.01.10,00:00,A\r\n";
    while (ansi.size() < size) {
        ansi += "2020-01-13,11,12,10,11.5,999\r\n";
        converted += "2020.01.13,00:00,11,12,10,11.5\r\n";
    }
    while (wide.size() < size / 2) {
        wide += u"2020-01-13,11,12,10,11.5,999\r\n";
        wideConverted += "2020.01.13,00:00,11,12,10,11.5\r\n";
    }
    const struct
    {
        const char *what;
        std::string input;
        std::string output;
    } cases[] = {{"Windows-1252", ansi, converted},
                 {"Windows-1252, a lone LF", "Date\n" + ansi.substr(ansi.find('\n') + 1), converted},
                 {"UTF-16 LE", Utf16Le(wide), wideConverted}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, c.input);
        const std::string told = RunInChild([&] {
            if (!RefuseThreads())
                return std::string("<cannot refuse threads here>");
            std::thread probe;
            if (TryStartThread(probe, [] {})) {
                probe.join();
                return std::string("<threads still start>");
            }
            LineList lines;
            const std::string message = ConvertError(name, lines);
            const bool same = ReadBytes(name) == c.output;
            return "message: " + message + "\nconverted: " + (same ? "yes" : "no");
        });
        EXPECT_EQ(told, "message: \nconverted: yes");
    }
}

// Files past the real capacity, made sparse so they take no disk: refused before a byte of
// them is read.
TEST(ResourceFaults, AFileBeyondTheCapacityIsRefusedUnread)
{
    struct Case
    {
        const char *what;
        std::string head;
        off_t size;
    };
    const Case cases[] = {
        {"Windows-1252, one byte past", "h\r\n2020-01-10,1\r\n", off_t{LineList::kDefaultCapacity} + 1},
        {"UTF-16, one character past", "\xFF\xFEh\0\r\0\n\0"s, 2 + 2 * (off_t{LineList::kDefaultCapacity} + 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("huge.csv");
        WriteBytes(name, c.head);
        ASSERT_EQ(::truncate(name.c_str(), c.size), 0);
        LineList lines;
        EXPECT_EQ(ConvertError(name, lines), "Text exceeds memo capacity");
        struct stat after
        {};
        ::stat(name.c_str(), &after);
        EXPECT_EQ(after.st_size, c.size);
        std::string head(c.head.size(), '\0');
        std::ifstream(name, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, c.head);
    }
}

} // namespace
