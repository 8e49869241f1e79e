// Another program changes the file, or what stands at its name, during a run: the change is
// made when the gauge's range is set, after the load and before the rewrite and the save.
#include "ActAtRangeGauge.h"
#include "ConvertError.h"
#include "ConvertFile.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string Fill(std::string message, const std::string &path)
{
    const std::size_t at = message.find("%s");
    if (at != std::string::npos)
        message.replace(at, 2, path);
    return message;
}

// What stands at path, in words, so that a whole outcome compares as one string.
std::string Describe(const std::string &path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return "nothing";
    if (S_ISLNK(status.st_mode)) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        return "a link to " + std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0);
    }
    if (S_ISDIR(status.st_mode))
        return "a folder holding [" + ListFolder(path) + "]";
    if (S_ISFIFO(status.st_mode))
        return "a pipe";
    return "a file holding [" + ReadBytes(path) + "]";
}

struct Change
{
    const char *what;
    std::function<void(const std::string &name)> make;
    const char *message; // "" when the run completes; %s stands for the path
    std::string left;    // what stands at the name after the run; %s for the path
    bool unprivileged = false;
    std::string beside = ""; // other names in the folder after the run
    bool written = false;    // the file's bytes changed, so a text read from it is gone
    // Where the other program wrote: the bytes left, from the bytes read.
    std::function<std::string(std::string)> writtenOver = {};
};

void Replace(const std::string &name, const std::function<int(const char *)> &make)
{
    ASSERT_EQ(::unlink(name.c_str()), 0);
    ASSERT_EQ(make(name.c_str()), 0);
}

const char *const kChanged = "Cannot create file \"%s\". The file was changed by another program during the conversion";

void WriteAt(const std::string &name, off_t offset, const std::string &bytes)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Whatever stands at the name once the file read is gone from it, the save creates nothing
// there and leaves it as the other program left it.
const Change kChanges[] = {
    {"deleted", [](const std::string &name) { ::unlink(name.c_str()); }, kChanged, "nothing"},
    {"moved away", [](const std::string &name) { ::rename(name.c_str(), (name + ".moved").c_str()); }, kChanged,
     "nothing", false, "records.csv.moved"},
    {"replaced by another file",
     [](const std::string &name) {
         WriteBytes(name + ".new", "other content\r\n");
         ::rename((name + ".new").c_str(), name.c_str());
     },
     kChanged, "a file holding [other content\r\n]"},
    {"appended to",
     [](const std::string &name) {
         const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         ASSERT_EQ(::write(fd, "2020-01-14,1,2,3,4,5\r\n", 22), 22);
         ::close(fd);
     },
     kChanged, "", false, "", true, [](std::string bytes) { return bytes + "2020-01-14,1,2,3,4,5\r\n"; }},
    {"a byte overwritten, the size kept", [](const std::string &name) { WriteAt(name, 4, ";"); }, kChanged, "", false,
     "", true,
     [](std::string bytes) {
         bytes[4] = ';';
         return bytes;
     }},
    {"swapped for a link to another file",
     [](const std::string &name) {
         WriteBytes(name + ".other", "other content\r\n");
         Replace(name, [&](const char *path) { return ::symlink((name + ".other").c_str(), path); });
     },
     kChanged, "a link to %s.other", false, "records.csv.other"},
    {"replaced by a folder",
     [](const std::string &name) { Replace(name, [](const char *path) { return ::mkdir(path, 0755); }); }, kChanged,
     "a folder holding []"},
    {"replaced by a pipe",
     [](const std::string &name) { Replace(name, [](const char *path) { return ::mkfifo(path, 0644); }); }, kChanged,
     "a pipe"},
    {"replaced by a link to a device",
     [](const std::string &name) { Replace(name, [](const char *path) { return ::symlink("/dev/null", path); }); },
     kChanged, "a link to /dev/null"},
    {"removed with its folder",
     [](const std::string &name) { std::filesystem::remove_all(std::filesystem::path(name).parent_path()); }, kChanged,
     "nothing"},
    {"made read-only", [](const std::string &name) { ::chmod(name.c_str(), 0444); },
     "Cannot create file \"%s\". Permission denied", "", true, "", false, [](std::string bytes) { return bytes; }},
};

// The text the run read, in two forms: read from the file where it is wanted, and decoded
// into memory (UTF-8 with a character beyond ASCII in its first line, which the run drops).
struct Input
{
    const char *what;
    std::string bytes;
    bool fromTheFile;
};

std::string DecodedInMemory(const std::string &text)
{
    return "\xEF\xBB\xBF"
           "D\xC3\xA4"
           + text.substr(2);
}

TEST(ChangedDuringRun, TheFileIsLeftAsTheOtherProgramLeftItAndASecondRunWorks)
{
    const Input inputs[] = {
        {"read from the file", kVarnuFixture, true},
        {"held in memory", DecodedInMemory(kVarnuFixture), false},
    };
    for (const Input &input : inputs) {
        for (const Change &change : kChanges) {
            SCOPED_TRACE(std::string(change.what) + ", " + input.what);
            TempDir dir;
            const std::string folder = dir.file("data");
            const std::string name = folder + "/records.csv";
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            WriteBytes(name, input.bytes);
            if (change.unprivileged && IsRoot()) {
                ASSERT_EQ(::chown(folder.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
                ASSERT_EQ(::chown(name.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
            }

            // The whole story as one text, since a run as another user happens in a child.
            const auto story = [&] {
                LineList lines;
                ActAtRangeGauge gauge([&] { change.make(name); });
                const std::string first = ConvertError(name, lines, gauge, [] {});
                std::string beside = std::filesystem::exists(folder) ? ListFolder(folder) : "no folder";
                std::string told = "message: " + first + "\nleft: " + Describe(name)
                                   + "\ngauge: " + std::to_string(gauge.PercentDone()) + "%\nbeside it: " + beside
                                   + "\nlines kept: " + std::to_string(lines.Count());

                // The program goes on: once the file is back, the next run converts it.
                std::filesystem::remove_all(name);
                std::filesystem::create_directory(folder);
                WriteBytes(name, kVarnuFixture);
                const std::string second = ConvertError(name, lines, [] {});
                return told + "\nsecond run: " + second + Describe(name);
            };
            const std::string told = change.unprivileged ? RunUnprivileged(story) : story();

            std::string beside = change.left == "nothing" ? "" : "records.csv";
            if (!change.beside.empty())
                beside += (beside.empty() ? "" : " ") + change.beside;
            if (std::string(change.what) == "removed with its folder")
                beside = "no folder";
            // The converted text stays in the list after a failed save, unless it was read from
            // a file that another program wrote to since.
            const std::size_t kept = change.written && input.fromTheFile ? 0 : 2;
            const std::string left = change.writtenOver ? "a file holding [" + change.writtenOver(input.bytes) + "]"
                                                        : Fill(change.left, name);
            EXPECT_EQ(told, "message: " + Fill(change.message, name) + "\nleft: " + left
                                + "\ngauge: 100%\nbeside it: " + beside + "\nlines kept: " + std::to_string(kept)
                                + "\nsecond run: a file holding [" + kBrellocFixture + "]");
        }
    }
}

} // namespace

namespace {

// A file read twice, once to count its lines and once to rewrite them, that another
// program writes to between the two: what is saved would mix the two files. Nothing is.
TEST(ChangedDuringRun, AFileWrittenToBetweenTheTwoPassesIsNotSaved)
{
    std::string input = "Date,Open,High,Low,Close,Volume\r\n";
    while (input.size() < (std::size_t(3) << 20))
        input += "2020-01-10,10.5,11,10.1,10.9,12345\r\n";
    const std::size_t middle = input.size() / 2;
    const struct
    {
        const char *what;
        std::function<void(const std::string &)> act;
        std::string left;
    } cases[] = {
        {"a NUL over a byte in the middle",
         [&](const std::string &name) { WriteAt(name, static_cast<off_t>(middle), std::string(1, '\0')); },
         std::string(input).replace(middle, 1, 1, '\0')},
        {"a line break over a byte in the middle",
         [&](const std::string &name) { WriteAt(name, static_cast<off_t>(middle), "\n"); },
         std::string(input).replace(middle, 1, "\n")},
        {"a line appended",
         [&](const std::string &name) { WriteAt(name, static_cast<off_t>(input.size()), "2020-01-14,1,2,3,4,5\r\n"); },
         input + "2020-01-14,1,2,3,4,5\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, input);
        LineList lines;
        ActAtRangeGauge gauge([&] { c.act(name); });
        const std::string message = ConvertError(name, lines, gauge, [] {});
        EXPECT_EQ(message, Fill(kChanged, name));
        EXPECT_TRUE(ReadBytes(name) == c.left) << "the file is not as the other program left it";
        EXPECT_EQ(ListFolder(dir.path()), "records.csv");
        EXPECT_EQ(lines.Count(), 0u) << "a text that is neither file's is kept";
    }
}

// Root converts a file in a folder that another user may write, and that user swaps the
// file for a symbolic link to a file of root's during the run: root's file stays as it was.
TEST(ChangedDuringRun, AnotherUsersLinkPlantedDuringTheRunIsNotFollowed)
{
    if (!IsRoot())
        GTEST_SKIP() << "needs root, to convert as root while another user changes the folder; skipped";
    for (const bool sharedFolder : {false, true}) {
        SCOPED_TRACE(sharedFolder ? "a shared folder (sticky, writable by all)" : "a folder of the other user's");
        TempDir dir;
        const std::string folder = dir.file("shared");
        const std::string name = folder + "/records.csv";
        const std::string secret = dir.file("root-only.csv");
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        if (sharedFolder)
            ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        else
            ASSERT_EQ(::chown(folder.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
        WriteBytes(name, kVarnuFixture);
        ASSERT_EQ(::chown(name.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
        WriteBytes(secret, kVarnuFixture);
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);

        LineList lines;
        bool planted = false;
        const std::string message = ConvertError(name, lines, [&] {
            if (std::exchange(planted, true))
                return;
            // The other user, in a process of its own.
            EXPECT_EQ(RunUnprivileged([&] {
                          return std::string(::unlink(name.c_str()) == 0 && ::symlink(secret.c_str(), name.c_str()) == 0
                                                 ? "planted"
                                                 : "refused");
                      }),
                      "planted");
        });
        EXPECT_EQ(message, Fill(kChanged, name));
        EXPECT_EQ(ReadBytes(secret), kVarnuFixture);
        EXPECT_EQ(Describe(name), "a link to " + secret);
        EXPECT_EQ(ListFolder(folder), "records.csv");
        EXPECT_EQ(ListFolder(dir.path()), "root-only.csv shared");
    }
}

} // namespace
