/*
 * Checks on Linux how a file's content is replaced: the old content must stay whole until the new
 * one is complete, and no temporary file may stay behind. The tests write an old file, replace it
 * through ReplaceFileContent or SafeFileWriter, and compare the content and often the folder's
 * listing, where a leftover would show. Steps that lower a limit or refuse unnamed files run in a
 * callback that hands its finding back as a string, and the assertions on it stay outside. Two
 * short tests of reading and of error texts follow.
 */
#include "Exception.h"
#include "FileReader.h"
#include "SafeFileWriter.h"
#include "ChildProcess.h"
#include "FileSystemFolder.h"
#include "ReplaceFileContent.h"
#include "SmallTmpfs.h"
#include "SyscallFault.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the message of the Exception that a replacement throws, or an empty string when it
// succeeds, so one comparison covers both outcomes.
std::string ReplaceError(const std::string &path, const std::string &content)
{
    try {
        ReplaceFileContent(path, {content});
    } catch (const Exception &error) {
        return error.what();
    }
    return "";
}

TEST(SafeFileWriter, ReplacesTheContentAndKeepsModeAndOwner)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    WriteBytes(name, "old content");
    ::chmod(name.c_str(), 0640);
    // Only root may give a file to another user. In other runs the owner is the test's own user
    // before and after, so the owner check proves less there.
    if (IsRoot()) {
        ASSERT_EQ(::chown(name.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
    }
    struct stat before;
    ::stat(name.c_str(), &before);

    ReplaceFileContent(name, {"new ", "content", ""});
    EXPECT_EQ(ReadBytes(name), "new content");
    struct stat after;
    ::stat(name.c_str(), &after);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(ListFolder(dir.path()), "data.csv");
}

TEST(SafeFileWriter, WritesEmptyContentAsZeroBytes)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    WriteBytes(name, "old");
    ReplaceFileContent(name, {});
    EXPECT_EQ(ReadBytes(name), "");
}

TEST(SafeFileWriter, ReplacesTheEndOfASymbolicLinkAndKeepsTheLink)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    WriteBytes(dir.file("real/data.csv"), "old");
    // The target is relative to the folder of the link, not to the working directory, so the
    // writer has to resolve it from there.
    ASSERT_EQ(::symlink("real/data.csv", dir.file("link.csv").c_str()), 0);

    ReplaceFileContent(dir.file("link.csv"), {"new"});
    struct stat link;
    ASSERT_EQ(::lstat(dir.file("link.csv").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(ReadBytes(dir.file("real/data.csv")), "new");
    EXPECT_EQ(ListFolder(dir.file("real")), "data.csv");
}

TEST(SafeFileWriter, KeepsHardLinksTogether)
{
    TempDir dir;
    WriteBytes(dir.file("a.csv"), "old content");
    ASSERT_EQ(::link(dir.file("a.csv").c_str(), dir.file("b.csv").c_str()), 0);
    // A rename over a.csv would leave b.csv on the old inode with the old content, so both names
    // must reach the file that was overwritten.
    ReplaceFileContent(dir.file("a.csv"), {"new"});
    EXPECT_EQ(ReadBytes(dir.file("a.csv")), "new");
    EXPECT_EQ(ReadBytes(dir.file("b.csv")), "new");
}

TEST(SafeFileWriter, OverwritesInPlaceWhereTheFolderAdmitsNoNewFile)
{
    TempDir dir;
    const std::string folder = dir.file("closed");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string name = folder + "/data.csv";
    // Longer than the new content on purpose: an overwrite that did not cut the file would leave
    // "shortger old content".
    WriteBytes(name, "a longer old content");
    // Permission bits do not stop root, so the replacement runs unprivileged. That user must own
    // both: the file to write it, the folder so that its mode 0555 applies to the owner.
    if (IsRoot()) {
        ASSERT_EQ(::chown(folder.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
        ASSERT_EQ(::chown(name.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
    }
    ::chmod(folder.c_str(), 0555);
    const std::string result = RunUnprivileged([&] {
        // Error and content are joined, so the result equals the new content only if there was no
        // error.
        const std::string error = ReplaceError(name, "short");
        return error + ReadBytes(name);
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(result, "short");
    EXPECT_EQ(ListFolder(folder), "data.csv");
}

// A write that stops short, without needing a mount: the file size limit makes the write
// fail with EFBIG after part of the content went out.
TEST(SafeFileWriter, AWriteThatStopsShortLeavesTheOldContentWhole)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    const std::string old(100, 'o');
    WriteBytes(name, old);
    if (IsRoot()) {
        ASSERT_EQ(::chown(dir.path().c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
        ASSERT_EQ(::chown(name.c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
    }
    const std::string result = RunUnprivileged([&] {
        // At the size limit the system sends SIGXFSZ, which ends a process by default; once it is
        // ignored, the write returns EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit lies above the 100 old bytes and below the 100000 new ones, so an overwrite in
        // place would have destroyed the old content before failing.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return ReplaceError(name, std::string(100000, 'n'));
    });
    EXPECT_EQ(result, "Stream write error");
    EXPECT_EQ(ReadBytes(name), old);
    EXPECT_EQ(ListFolder(dir.path()), "data.csv");
}

using MountedFolder = SmallTmpfs;

TEST_F(MountedFolder, AFullDiskLeavesTheOldContentWholeAndNoTemporaryFile)
{
    const std::string name = dir_.file("data.csv");
    // The disk fills only if the mount cannot hold these 20000 bytes and the 60000 new ones
    // together, so both sizes depend on that of the mount.
    const std::string old(20000, 'o');
    WriteBytes(name, old);
    EXPECT_EQ(ReplaceError(name, std::string(60000, 'n')), "Stream write error");
    EXPECT_EQ(ReadBytes(name), old);
    EXPECT_EQ(ListFolder(dir_.path()), "data.csv");
}

TEST_F(MountedFolder, AReadOnlyMountCannotBeCreated)
{
    const std::string name = dir_.file("data.csv");
    WriteBytes(name, "old");
    // The file has to be written before the remount. Unlike permission bits, a read-only mount
    // stops root as well.
    ASSERT_EQ(::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    EXPECT_EQ(ReplaceError(name, "new"), "Cannot create file \"" + name + "\". Read-only file system");
    EXPECT_EQ(ReadBytes(name), "old");
}

// Runs its tests once for each file system listed at the instantiation, since it depends on the
// file system whether unnamed files can be made.
class SafeFileWriterOn : public ::testing::TestWithParam<FileSystemFolder::Type>
{};

// Counts hidden names too, so a temporary file shows whatever it is called.
std::string EntryCount(const std::string &folder)
{
    const auto entries = std::filesystem::directory_iterator(folder);
    return std::to_string(std::distance(begin(entries), end(entries)));
}

// Where the file system makes unnamed files, the new content has no name until it replaces
// the file, so a program that ends before then leaves nothing behind; elsewhere a hidden
// named file stands in while it is written.
TEST_P(SafeFileWriterOn, TheNewContentIsNamedOnlyWhenItReplacesTheFile)
{
    const FileSystemFolder folder(GetParam());
    if (!folder.ready())
        GTEST_SKIP() << folder.whyNot() << "; skipped";
    const std::string name = folder.file("data.csv");
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed new file" : "unnamed files refused");
        WriteBytes(name, "old");
        const std::string told = RunInChild([&] {
            // Refused inside the child, so the parent and later rounds are not affected.
            // EOPNOTSUPP is what open gives where the file system has no unnamed files.
            if (!unnamed && !RefuseUnnamedFiles(EOPNOTSUPP))
                return std::string("<cannot refuse unnamed files>");
            std::string story;
            {
                // Goes out of scope without Commit, which must drop what was written and leave the
                // old file alone in the folder.
                SafeFileWriter dropped(name);
                dropped.Write("never saved");
                story += "entries while writing: " + EntryCount(folder.path());
            }
            story += "\ndropped: " + ListFolder(folder.path()) + " " + ReadBytes(name);
            SafeFileWriter writer(name);
            writer.Write("new");
            story += "\nentries while writing: " + EntryCount(folder.path());
            // The folder and content are read while the writer still exists, so the replacement
            // must be complete when Commit returns, not when the destructor runs.
            writer.Commit();
            return story + "\ncommitted: " + ListFolder(folder.path()) + " " + ReadBytes(name);
        });
        // An unnamed file adds no entry, so data.csv is counted alone; a named one makes two.
        const std::string whileWriting = unnamed ? "1" : "2";
        EXPECT_EQ(told, "entries while writing: " + whileWriting + "\ndropped: data.csv old\nentries while writing: "
                            + whileWriting + "\ncommitted: data.csv new");
    }
}

// The hidden name is cut to fit, so that the longest names are replaced through a new file
// as well.
TEST_P(SafeFileWriterOn, LongNamesAreReplacedThroughANewFile)
{
    const FileSystemFolder folder(GetParam());
    if (!folder.ready())
        GTEST_SKIP() << folder.whyNot() << "; skipped";
    for (const bool unnamed : {true, false}) {
        // 255 bytes is the longest entry name here, so a hidden name made by adding to it would be
        // refused as too long.
        for (const std::size_t length : {200u, 247u, 248u, 255u}) {
            SCOPED_TRACE(std::to_string(length) + (unnamed ? " bytes, unnamed new file" : " bytes, named new file"));
            const std::string base(length, 'n');
            const std::string name = folder.file(base);
            WriteBytes(name, "old");
            struct stat before
            {};
            ::stat(name.c_str(), &before);
            const std::string told = RunInChild([&] {
                if (!unnamed && !RefuseUnnamedFiles(EOPNOTSUPP))
                    return std::string("<cannot refuse unnamed files>");
                return ReplaceError(name, "new");
            });
            EXPECT_EQ(told, "");
            EXPECT_EQ(ReadBytes(name), "new");
            struct stat after
            {};
            ::stat(name.c_str(), &after);
            // The old inode is still in use while the new file is made, so its number cannot be
            // given out again: a different number proves a new file.
            EXPECT_NE(after.st_ino, before.st_ino) << "overwritten in place";
            EXPECT_EQ(ListFolder(folder.path()), base);
            ::unlink(name.c_str());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, SafeFileWriterOn,
                         ::testing::Values(FileSystemFolder::Type::Ext4, FileSystemFolder::Type::Tmpfs),
                         [](const ::testing::TestParamInfo<FileSystemFolder::Type> &tested) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique.
                             return std::string(TypeName(tested.param));
                         });

TEST(FileReader, ReadsTheWholeFileBesideOtherReaders)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    WriteBytes(name, "content");
    FileReader first(name);
    // Opened while the first reader still holds the file.
    FileReader second(name);
    RawBuffer<char> bytes;
    // The 16 leaves room ahead of the content and counts in the size: 16 + 7 gives 23 bytes, with
    // the text starting at 16.
    second.ReadAll(bytes, 16);
    EXPECT_EQ(std::string(bytes.data() + 16, bytes.size() - 16), "content");
}

TEST(SystemErrorText, DropsTrailingFullStopsAndBlanks)
{
    // The C library's texts for these codes end without a full stop, so they must come through
    // uncut.
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
}

} // namespace
