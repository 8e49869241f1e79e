#include "Exception.h"
#include "FileReader.h"
#include "ReplaceFileContent.h"
#include "SafeFileWriter.h"
#include "TempDir.h"
#include "Win32Text.h"
#include "Win32TestFile.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <filesystem>
#include <sddl.h>
#include <string>
#include <windows.h>

// Under Wine the system's texts are Wine's, not Windows': every expected message takes the
// text for the error code from the system instead of spelling it out.
namespace {

std::string OpenMessage(const std::string &path)
{
    try {
        FileReader reader(path);
    } catch (const Exception &error) {
        return error.what();
    }
    return "";
}

std::string ReplaceError(const std::string &path, const std::string &content)
{
    try {
        ReplaceFileContent(path, {content});
    } catch (const Exception &error) {
        return error.what();
    }
    return "";
}

std::string Expected(const char *what, const std::string &path, DWORD code)
{
    return std::string(what) + " \"" + AbsolutePath(path) + "\". " + SystemErrorText(static_cast<int>(code));
}

std::string ReadAll(const std::string &path)
{
    FileReader reader(path);
    RawBuffer<char> bytes;
    reader.ReadAll(bytes);
    return std::string(bytes.data(), bytes.size());
}

TEST(FileReader, RefusesWhatCannotBeOpenedWithTheSystemsText)
{
    TempDir dir;
    const struct
    {
        std::string path;
        DWORD code;
    } cases[] = {
        {dir.file("missing.csv"), ERROR_FILE_NOT_FOUND},
        {dir.file("missing\\data.csv"), ERROR_PATH_NOT_FOUND},
        {dir.path(), ERROR_ACCESS_DENIED},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OpenMessage(c.path), Expected("Cannot open file", c.path, c.code)) << c.path;
}

// A device opens without reading, so none of them can hang the run; each is refused.
TEST(FileReader, RefusesDevicesAndPipesWithoutWaiting)
{
    for (const std::string device : {"CON", "NUL", "COM1", "\\\\.\\NUL"})
        EXPECT_EQ(OpenMessage(device).rfind("Cannot open file \"", 0), 0u) << device;

    const std::wstring pipeName = L"\\\\.\\pipe\\vb-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE pipe = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 64, 64, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const std::string pipePath = "\\\\.\\pipe\\vb-test-" + std::to_string(::GetCurrentProcessId());
    EXPECT_EQ(OpenMessage(pipePath), Expected("Cannot open file", pipePath, ERROR_INVALID_NAME));
    ::CloseHandle(pipe);
}

TEST(FileReader, SharesTheFileWithReadersOnly)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    WriteBytes(name, "content");
    {
        HeldFile writer(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_EQ(OpenMessage(name), Expected("Cannot open file", name, ERROR_SHARING_VIOLATION));
    }
    HeldFile otherReader(name, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(otherReader.IsOpen());
    FileReader reader(name);
    EXPECT_FALSE(HeldFile(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).IsOpen());
    RawBuffer<char> bytes;
    reader.ReadAll(bytes, 16);
    EXPECT_EQ(std::string(bytes.data() + 16, bytes.size() - 16), "content");
}

TEST(SafeFileWriter, ReplacesTheContentAndLeavesNothingBeside)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    WriteBytes(name, "old content");
    ReplaceFileContent(name, {"new ", "content", ""});
    EXPECT_EQ(ReadBytes(name), "new content");
    EXPECT_EQ(ListFolder(dir.path()), "data.csv");

    ReplaceFileContent(name, {});
    EXPECT_EQ(ReadBytes(name), "");
}

TEST(SafeFileWriter, AWriterDestroyedUncommittedLeavesTheFileAsItWas)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    WriteBytes(name, "old");
    {
        SafeFileWriter writer(name);
        writer.Write("new, never committed");
    }
    EXPECT_EQ(ReadBytes(name), "old");
    EXPECT_EQ(ListFolder(dir.path()), "data.csv");
}

// The DACL of a file in the system's string form, or what went wrong.
std::string DaclOf(const std::string &path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(WidePath(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return "no security descriptor";
    LPWSTR text = nullptr;
    std::string dacl = "no string form";
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                               &text, nullptr)) {
        dacl = Narrow(text);
        ::LocalFree(text);
    }
    ::LocalFree(descriptor);
    return dacl;
}

FILETIME CreationTimeOf(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data);
    return data.ftCreationTime;
}

// What a replacement by the system keeps of the old file, the new file gets: its DACL, its
// attributes and its creation time; none of the new file's own hidden and temporary marks.
TEST(SafeFileWriter, GivesTheNewFileTheOldOnesSecurityAttributesAndCreationTime)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    WriteBytes(name, "old");
    // Full control for the owner, reading for everyone, nothing inherited.
    PSECURITY_DESCRIPTOR wanted = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FR;;;WD)", SDDL_REVISION_1,
                                                                       &wanted, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(::GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted));
    ASSERT_EQ(::SetNamedSecurityInfoW(WidePath(name).data(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                      dacl, nullptr),
              DWORD(ERROR_SUCCESS));
    ::LocalFree(wanted);
    ASSERT_TRUE(SetAttributes(name, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    const std::string oldDacl = DaclOf(name);
    const DWORD oldAttributes = Attributes(name);
    FILETIME created{};
    {
        // 2001-02-03, long before the new file.
        SYSTEMTIME then{2001, 2, 6, 3, 4, 5, 6, 0};
        ::SystemTimeToFileTime(&then, &created);
        HeldFile file(name, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ);
        ASSERT_TRUE(file.IsOpen());
        ::SetFileTime(file.Handle(), &created, nullptr, nullptr);
    }
    const FILETIME oldCreated = CreationTimeOf(name);

    ReplaceFileContent(name, {"new"});
    EXPECT_EQ(ReadBytes(name), "new");
    EXPECT_EQ(DaclOf(name), oldDacl);
    EXPECT_EQ(Attributes(name), oldAttributes);
    EXPECT_EQ(Attributes(name) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
    // Wine cannot set a creation time (Linux has no call for it): checked where it could.
    const FILETIME newCreated = CreationTimeOf(name);
    if (::CompareFileTime(&oldCreated, &created) == 0) {
        EXPECT_EQ(::CompareFileTime(&oldCreated, &newCreated), 0);
    }
    EXPECT_EQ(ListFolder(dir.path()), "data.csv");
}

// A replacement would part a file from its other names: such a file is overwritten in place.
TEST(SafeFileWriter, KeepsHardLinksTogether)
{
    TempDir dir;
    const std::string name = dir.file("data.csv"), other = dir.file("other.csv");
    WriteBytes(name, "old content");
    ASSERT_TRUE(::CreateHardLinkW(WidePath(other).c_str(), WidePath(name).c_str(), nullptr));
    ReplaceFileContent(name, {"new"});
    EXPECT_EQ(ReadBytes(name), "new");
    EXPECT_EQ(ReadBytes(other), "new");
    EXPECT_EQ(ListFolder(dir.path()), "data.csv other.csv");
}

// A read-only file is refused before anything is written; a hidden or system one, which the
// user may write, is replaced and keeps its attributes (under Wine they live in an extended
// attribute, which the new file gets).
TEST(SafeFileWriter, RefusesReadOnlyFilesAndKeepsHiddenAndSystemAttributes)
{
    const struct
    {
        DWORD attributes;
        bool refused;
    } cases[] = {
        {FILE_ATTRIBUTE_READONLY, true},
        {FILE_ATTRIBUTE_HIDDEN, false},
        {FILE_ATTRIBUTE_SYSTEM, false},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attributes);
        TempDir dir;
        const std::string name = dir.file("data.csv");
        WriteBytes(name, "old");
        ASSERT_TRUE(SetAttributes(name, c.attributes));
        const DWORD before = Attributes(name);
        EXPECT_EQ(ReplaceError(name, "new"), c.refused ? Expected("Cannot create file", name, ERROR_ACCESS_DENIED) : "");
        EXPECT_EQ(ReadBytes(name), c.refused ? "old" : "new");
        EXPECT_EQ(Attributes(name), before);
        EXPECT_EQ(ListFolder(dir.path()), "data.csv");
        SetAttributes(name, FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(SafeFileWriter, RefusesAFileOpenInAnotherProgram)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    WriteBytes(name, "old");
    HeldFile reader(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(ReplaceError(name, "new"), Expected("Cannot create file", name, ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadBytes(name), "old");
    EXPECT_EQ(ListFolder(dir.path()), "data.csv");
}

// A handle that reads no data (another program looking at the attributes) does not keep the
// file from being held, but may keep it from being replaced: where it does, the reason is
// the system's, not a failed write. Where the system replaces an open file, the save is done.
TEST(SafeFileWriter, NamesTheReasonWhenAnotherProgramsHandleKeepsTheFileFromBeingReplaced)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    WriteBytes(name, "old");
    HeldFile looker(name, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(looker.IsOpen());
    const std::string error = ReplaceError(name, "new");
    if (error.empty()) {
        EXPECT_EQ(ReadBytes(name), "new");
    } else {
        EXPECT_TRUE(error == Expected("Cannot create file", name, ERROR_ACCESS_DENIED)
                    || error == Expected("Cannot create file", name, ERROR_SHARING_VIOLATION))
            << error;
        EXPECT_EQ(ReadBytes(name), "old");
    }
    EXPECT_EQ(ListFolder(dir.path()), "data.csv");
}

// The system's index of the file a name stands for: a new one after a replacement.
ULONGLONG FileIndexOf(const std::string &path)
{
    HeldFile file(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.IsOpen() || !::GetFileInformationByHandle(file.Handle(), &information))
        return 0;
    return (ULONGLONG(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

// The new file's name has a length of its own: a name as long as a folder entry may be is
// replaced by a new file as a short one is, not overwritten in place.
TEST(SafeFileWriter, ReplacesAFileOfAnyNameLengthByANewFile)
{
    for (const std::size_t length : {std::size_t(5), std::size_t(248), std::size_t(255)}) {
        TempDir dir;
        const std::string file = std::string(length - 4, 'n') + ".csv";
        const std::string name = dir.file(file);
        WriteBytes(name, "old");
        const ULONGLONG before = FileIndexOf(name);
        ASSERT_NE(before, 0u) << length;
        EXPECT_EQ(ReplaceError(name, "new"), "") << length;
        EXPECT_EQ(ReadBytes(name), "new") << length;
        EXPECT_NE(FileIndexOf(name), before) << length;
        EXPECT_EQ(ListFolder(dir.path()), file) << length;
    }
}

// File names are UTF-16 to the system: any character, and paths past 260 characters.
TEST(FileAccess, ReadsAndReplacesUnderAnyNameAndPastMaxPath)
{
    TempDir dir;
    const std::string folder = dir.file("Kurs \xE2\x82\xAC \xE4\xB8\xAD\xE6\x96\x87");
    ASSERT_TRUE(std::filesystem::create_directory(PathOf(folder)));
    std::string deep = folder;
    while (deep.size() < 300) {
        deep += "\\" + std::string(40, 'd');
        ASSERT_TRUE(std::filesystem::create_directory(PathOf(deep))) << deep.size();
    }
    for (const std::string &name : {folder + "\\\xD0\x9A\xD1\x83\xD1\x80\xD1\x81.csv", deep + "\\data.csv"}) {
        ReplaceFileContent(name, {"first"});
        ReplaceFileContent(name, {"second"});
        EXPECT_EQ(ReadAll(name), "second") << name.size();
        EXPECT_EQ(OpenMessage(name + ".missing"),
                  Expected("Cannot open file", name + ".missing", ERROR_FILE_NOT_FOUND));
    }
    EXPECT_EQ(AbsolutePath(deep + "\\data.csv"), deep + "\\data.csv");
}

TEST(SystemErrorText, IsTheSystemsTextWithoutTrailingFullStopsAndBlanks)
{
    for (const DWORD code : {DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_SHARING_VIOLATION),
                             DWORD(ERROR_DISK_FULL)}) {
        const std::string text = SystemErrorText(static_cast<int>(code));
        ASSERT_FALSE(text.empty()) << code;
        const char last = text.back();
        EXPECT_TRUE(last != '.' && last != ' ' && last != '\n' && last != '\r') << text;
    }
    EXPECT_EQ(SystemErrorText(0x2FFFFFFF), "");
}

TEST(AbsolutePath, IsTheSystemsFullPath)
{
    TempDir dir;
    const std::string name = dir.file("data.csv");
    EXPECT_EQ(AbsolutePath(dir.path() + "/sub/../data.csv"), name);
}

} // namespace
