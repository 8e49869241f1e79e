// The save meets a folder that takes no new file, a full disk or a file size limit: the
// file must hold its old bytes or the whole converted text, and the next run must work.
#include "ConvertError.h"
#include "ConvertFile.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "SmallTmpfs.h"
#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Convert(const std::string &name)
{
    LineList lines;
    return ConvertError(name, lines);
}

std::string Rows(int count)
{
    std::string rows = "Date,Open,High,Low,Close\r\n";
    for (int i = 0; i < count; ++i)
        rows += "2020-01-10,1,2,3,4\r\n"; // grows by ",00:00"
    return rows;
}

ino_t Inode(const std::string &path)
{
    struct stat status
    {};
    ::stat(path.c_str(), &status);
    return status.st_ino;
}

// A folder with one file in it; closed, it admits no new file, so a save must overwrite
// the file in place. The story runs in a child: as nobody when root, since root could
// write the closed folder anyway.
class Folder
{
public:
    Folder(const std::string &path, const std::string &content) : path_(path), name_(path + "/records.csv")
    {
        EXPECT_EQ(::mkdir(path_.c_str(), 0755), 0);
        WriteBytes(name_, content);
    }
    const std::string &path() const { return path_; }
    const std::string &name() const { return name_; }

    std::string Run(bool closed, const std::function<std::string()> &story) const
    {
        if (!closed)
            return RunInChild(story);
        if (IsRoot()) {
            EXPECT_EQ(::chown(path_.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
            EXPECT_EQ(::chown(name_.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
        }
        ::chmod(path_.c_str(), 0555);
        const std::string told = RunUnprivileged(story);
        ::chmod(path_.c_str(), 0755);
        return told;
    }

private:
    std::string path_;
    std::string name_;
};

TEST(StorageFaults, AFolderThatAdmitsNoNewFileIsConvertedInPlace)
{
    struct Case
    {
        const char *what;
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {"the text grows", kVarnuFixture, kBrellocFixture},
        {"the text shrinks", "h\r\n2020-01-10,1,2,3,4,5,6,7,8,9,10,11,12\r\n", "2020.01.10,00:00,1,2,3,4\r\n"},
        {"the text becomes empty", "only a header\r\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const Folder folder(dir.file("closed"), c.input);
        const ino_t before = Inode(folder.name());
        const std::string told = folder.Run(true, [&] {
            const std::string message = Convert(folder.name());
            return "message: " + message + "\nfile: " + ReadBytes(folder.name())
                   + "\nbeside it: " + ListFolder(folder.path());
        });
        EXPECT_EQ(told, "message: \nfile: " + c.output + "\nbeside it: records.csv");
        EXPECT_EQ(Inode(folder.name()), before) << "the fault was not met: the file was replaced, not overwritten";
    }
}

// The story of a save that cannot be written whole: the old bytes stay, nothing is left
// beside the file, and a second run on a smaller file works.
std::string FailedSaveStory(const Folder &folder, const std::string &input, const std::function<void()> &fault)
{
    fault();
    std::string told = "message: " + Convert(folder.name());
    told += std::string("\nfile: ") + (ReadBytes(folder.name()) == input ? "unchanged" : "changed");
    told += "\nbeside it: " + ListFolder(folder.path());
    WriteBytes(folder.name(), kVarnuFixture);
    told += "\nsecond run: " + Convert(folder.name());
    return told + ReadBytes(folder.name());
}

const std::string kFailedSave =
    "message: Stream write error\nfile: unchanged\nbeside it: records.csv\nsecond run: " + kBrellocFixture;

TEST(StorageFaults, AWriteBeyondTheFileSizeLimitLeavesTheFileWhole)
{
    // 4000 bytes in, about 5200 out: the limit of 4096 stops the save part way.
    const std::string input = Rows(198);
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "in place" : "through a new file");
        TempDir dir;
        const Folder folder(dir.file("data"), input);
        const std::string told = folder.Run(closed, [&] {
            return FailedSaveStory(folder, input, [] {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 4096;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        });
        EXPECT_EQ(told, kFailedSave);
    }
}

using SmallDisk = SmallTmpfs;

TEST_F(SmallDisk, AFullDiskDuringTheSaveLeavesTheFileWhole)
{
    // About 54 KB in and 70 KB out on a 64 KB disk: neither a second file nor the grown
    // file fits.
    const std::string input = Rows(2700);
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "in place" : "through a new file");
        const Folder folder(dir_.file(closed ? "closed" : "open"), input);
        const std::string told = folder.Run(closed, [&] { return FailedSaveStory(folder, input, [] {}); });
        EXPECT_EQ(told, kFailedSave);
        ::unlink(folder.name().c_str());
    }
}

} // namespace
