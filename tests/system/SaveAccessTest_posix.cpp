// A save gives the new file the old one's mode bits, POSIX ACL and extended attributes, and
// never more permission than the old file had; a copy that fails leaves the file as it was.
#include "ChildProcess.h"
#include "ConvertError.h"
#include "FileSystemFolder.h"
#include "LineList.h"
#include "SyscallFault.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <cerrno>
#include <string>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// "<text of err>", built by appending: GCC 12 at -O3 takes "<" + a string for an overlapping copy.
std::string ErrorMark(int err)
{
    std::string mark = "<";
    mark += SystemErrorText(err);
    mark += ">";
    return mark;
}

// The file's access ACL in short text form ("u::rw-,u:nobody:rw-,g::r--,m::r--,o::r--"),
// or the error that prevented reading it.
std::string AclText(const std::string &path)
{
    const acl_t acl = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!acl)
        return ErrorMark(errno);
    char *text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE);
    std::string result = text ? text : "<no text>";
    ::acl_free(text);
    ::acl_free(acl);
    return result;
}

// 0 when the ACL was set, else errno.
int SetAcl(const std::string &path, const char *text)
{
    const acl_t acl = ::acl_from_text(text);
    if (!acl)
        return errno;
    const int result = ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0 ? 0 : errno;
    ::acl_free(acl);
    return result;
}

std::string Attribute(const std::string &path, const char *name)
{
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? ErrorMark(errno) : std::string(value, static_cast<std::size_t>(size));
}

struct Status
{
    unsigned mode;
    ino_t inode;
};

Status StatusOf(const std::string &path)
{
    struct stat status
    {};
    ::stat(path.c_str(), &status);
    return {status.st_mode & 07777u, status.st_ino};
}

std::string ConvertInChild(const std::string &name, const std::function<bool()> &fault)
{
    return RunInChild([&] {
        if (!fault())
            return std::string("<the fault could not be made>");
        LineList lines;
        return ConvertError(name, lines);
    });
}

class SaveAccess : public ::testing::TestWithParam<FileSystemFolder::Type>
{};

TEST_P(SaveAccess, TheAclTheModeAndUserAttributesSurviveAConversion)
{
    const FileSystemFolder folder(GetParam());
    if (!folder.ready())
        GTEST_SKIP() << folder.whyNot() << "; skipped";
    struct Case
    {
        const char *what;
        unsigned mode;
        const char *acl;       // nullptr: none beyond the mode bits
        bool groupNotWritable; // chmod g-w after setting the ACL
    };
    const Case cases[] = {
        // The mode's group bits show the mask: a copy of the mode alone would let the group write.
        {"a user entry, mask rw-, group r--", 0644, "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::r--", false},
        {"then chmod g-w: mask r--", 0644, "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::r--", true},
        // A mask computed afresh from the entries would be rw-.
        {"group rw- held back by mask r--", 0640, "u::rw-,g::rw-,m::r--,o::---", false},
        {"no ACL, setgid mode", 02640, nullptr, false},
    };
    for (const bool unnamed : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unnamed ? ", unnamed new file" : ", named new file"));
            const std::string name = folder.file("records.csv");
            WriteBytes(name, kVarnuFixture);
            ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
            if (c.acl) {
                const int err = SetAcl(name, c.acl);
                if (err == ENOTSUP)
                    GTEST_SKIP() << TypeName(GetParam()) << " here keeps no ACLs; skipped";
                ASSERT_EQ(err, 0) << SystemErrorText(err);
            }
            if (c.groupNotWritable) {
                ASSERT_EQ(::chmod(name.c_str(), StatusOf(name).mode & ~unsigned{S_IWGRP}), 0);
            }
            if (::setxattr(name.c_str(), "user.note", "checked by Ann", 14, 0) != 0) {
                if (errno == ENOTSUP)
                    GTEST_SKIP() << TypeName(GetParam()) << " here refuses user attributes; skipped";
                FAIL() << SystemErrorText(errno);
            }
            const Status before = StatusOf(name);
            const std::string aclBefore = AclText(name);

            EXPECT_EQ(ConvertInChild(name, [&] { return unnamed || RefuseUnnamedFiles(EOPNOTSUPP); }), "");

            EXPECT_EQ(ReadBytes(name), kBrellocFixture);
            const Status after = StatusOf(name);
            EXPECT_NE(after.inode, before.inode) << "the file was overwritten in place, not replaced";
            EXPECT_EQ(after.mode, before.mode);
            EXPECT_EQ(AclText(name), aclBefore);
            EXPECT_EQ(Attribute(name, "user.note"), "checked by Ann");
            EXPECT_EQ(ListFolder(folder.path()), "records.csv");
            ::unlink(name.c_str());
        }
    }
}

// A copy that fails for another reason than lack of support fails the save before anything
// is written: the new file would lose what the old one carries. Where attributes are not
// supported, the mode bits alone carry over.
TEST_P(SaveAccess, ACopyThatFailsLeavesTheFileAsItWas)
{
    const FileSystemFolder folder(GetParam());
    if (!folder.ready())
        GTEST_SKIP() << folder.whyNot() << "; skipped";
    struct Case
    {
        int err;
        std::string message; // "" for a completed run
    };
    const std::string name = folder.file("records.csv");
    const std::string createError = "Cannot create file \"" + name + "\". ";
    const Case cases[] = {
        {EIO, createError + "Input/output error"},
        {ENOSPC, createError + "No space left on device"},
        {EPERM, createError + "Operation not permitted"},
        {ENOTSUP, ""},
    };
    for (const bool unnamed : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(SystemErrorText(c.err) + (unnamed ? ", unnamed new file" : ", named new file"));
            WriteBytes(name, kVarnuFixture);
            ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
            const Status before = StatusOf(name);

            EXPECT_EQ(
                ConvertInChild(
                    name, [&] { return RefuseAttributeWrites(c.err) && (unnamed || RefuseUnnamedFiles(EOPNOTSUPP)); }),
                c.message);

            EXPECT_EQ(ReadBytes(name), c.message.empty() ? kBrellocFixture : kVarnuFixture);
            EXPECT_EQ(StatusOf(name).mode, before.mode);
            EXPECT_EQ(ListFolder(folder.path()), "records.csv");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, SaveAccess, ::testing::Values(FileSystemFolder::Type::Ext4, FileSystemFolder::Type::Tmpfs),
                         [](const ::testing::TestParamInfo<FileSystemFolder::Type> &tested) {
                             return std::string(TypeName(tested.param));
                         });

} // namespace
