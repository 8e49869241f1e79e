// Another program changes the file, or what stands at its name, while a run holds the text
// in memory: the change is made from the pump, after the load and before the save.
#include "ConversionRun.h"
#include "ConvertFile.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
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
    const char *message;  // "" when the run completes; %s stands for the path
    std::string left;     // what stands at the name after the run
    bool unprivileged = false;
};

void Replace(const std::string &name, const std::function<int(const char *)> &make)
{
    ASSERT_EQ(::unlink(name.c_str()), 0);
    ASSERT_EQ(make(name.c_str()), 0);
}

const Change kChanges[] = {
    // The save creates the file anew, as a save over a missing file does.
    {"deleted", [](const std::string &name) { ::unlink(name.c_str()); }, "", "a file holding [" + kBrellocFixture + "]"},
    // The run saves what it read; what the other program wrote is overwritten whole.
    {"replaced by another file",
     [](const std::string &name) {
         WriteBytes(name + ".new", "other content\r\n");
         ::rename((name + ".new").c_str(), name.c_str());
     },
     "", "a file holding [" + kBrellocFixture + "]"},
    {"replaced by a folder", [](const std::string &name) { Replace(name, [](const char *path) { return ::mkdir(path, 0755); }); },
     "Cannot create file \"%s\". Is a directory", "a folder holding []"},
    {"replaced by a pipe", [](const std::string &name) { Replace(name, [](const char *path) { return ::mkfifo(path, 0644); }); },
     "Cannot create file \"%s\". Not a regular file", "a pipe"},
    {"replaced by a link to a device",
     [](const std::string &name) { Replace(name, [](const char *path) { return ::symlink("/dev/null", path); }); },
     "Cannot create file \"%s\". Not a regular file", "a link to /dev/null"},
    {"removed with its folder",
     [](const std::string &name) {
         std::filesystem::remove_all(std::filesystem::path(name).parent_path());
     },
     "Cannot create file \"%s\". No such file or directory", "nothing"},
    {"made read-only", [](const std::string &name) { ::chmod(name.c_str(), 0444); },
     "Cannot create file \"%s\". Permission denied", "a file holding [" + kVarnuFixture + "]", true},
};

TEST(ChangedDuringRun, TheFileIsWhollyOldOrWhollyConvertedAndASecondRunWorks)
{
    for (const Change &change : kChanges) {
        SCOPED_TRACE(change.what);
        TempDir dir;
        const std::string folder = dir.file("data");
        const std::string name = folder + "/records.csv";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        WriteBytes(name, kVarnuFixture);
        if (change.unprivileged && IsRoot()) {
            ASSERT_EQ(::chown(folder.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
            ASSERT_EQ(::chown(name.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
        }

        // The whole story as one text, since a run as another user happens in a child.
        const auto story = [&] {
            LineList lines;
            HeadlessGauge gauge;
            bool changed = false;
            const std::string first = ConvertError(name, lines, gauge, [&] {
                if (!std::exchange(changed, true))
                    change.make(name);
            });
            std::string told = "message: " + first + "\nleft: " + Describe(name) + "\ngauge: "
                + std::to_string(gauge.PercentDone()) + "%\nbeside it: "
                + (std::filesystem::exists(folder) ? ListFolder(folder) : "no folder");

            // The program goes on: once the file is back, the next run converts it.
            std::filesystem::remove_all(name);
            std::filesystem::create_directory(folder);
            WriteBytes(name, kVarnuFixture);
            const std::string second = ConvertError(name, lines, gauge, [] {});
            return told + "\nsecond run: " + second + Describe(name);
        };
        const std::string told = change.unprivileged ? RunUnprivileged(story) : story();

        const bool folderGone = change.left == "nothing";
        EXPECT_EQ(told, "message: " + Fill(change.message, name) + "\nleft: " + change.left + "\ngauge: 100%\nbeside it: "
                            + (folderGone ? "no folder" : "records.csv") + "\nsecond run: a file holding [" + kBrellocFixture + "]");
    }
}

} // namespace
