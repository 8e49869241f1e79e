// The built program, run as a user runs it: exit status, standard error and output, and the
// bytes of the files afterwards.
#include "ChildProcess.h"
#include "CliOptions.h"
#include "ConvertError.h"
#include "ProgramRun.h"
#include "TempDir.h"
#include "Utf16Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Most tests here are tables: a case gives the files' bytes before and after, the arguments and
// the expected streams, and RunCases builds a fresh temporary folder for it, starts the program
// there and compares the result and the folder's listing. Cases share no files, so one cannot
// disturb the next. Where a table cannot express the setup, a test starts the program itself:
// through a shell that lowers a limit, through posix_spawn with a broken pipe, or through
// StoppedAtClose, which holds one run halfway while a second one finishes. Status 0 stands for
// success, 1 for a failed or refused input or output, 2 for a wrong command line.
extern char **environ;

namespace {

using namespace std::string_literals;

const std::string kProgram = VB_CLI_PROGRAM;
// Follows the problem's line in the expected standard error of a usage error, status 2. Failures
// of a file or a stream, status 1, are expected without it.
const std::string kUsageHint = "Try 'varnu2brelloc-cli --help' for more information.\n";
// Expected for a text without a single line (an empty file, a byte-order mark alone) and also for
// invalid UTF-8 after a UTF-8 mark. A text of one line is no such failure: its line counts as the
// header, and the result is empty.
const std::string kNoLines = "Value must be between 1 and 2147483647.";

// A symbolic or hard link names, in before, the file it leads to.
enum class Kind { Regular, Fifo, Folder, Symlink, HardLink };

// One entry to create in the case's folder. What before holds depends on kind: a regular file's
// bytes, or the name a link leads to. For a pipe or a folder neither before nor after is looked
// at, only that the name is still listed at the end.
struct FileState
{
    std::string name;
    std::string before;
    std::string after; // the bytes expected afterwards, read through a link
    Kind kind = Kind::Regular;
};

// The members from out on have defaults, so a row can stop after err. The rows are positional: one
// that sets a later member has to give those before it too, as the rows for closed streams pass
// two empty strings to reach closed.
struct ProgramCase
{
    const char *title;
    std::vector<std::string> arguments;
    std::vector<FileState> files;
    int status;
    std::string err; // "{dir}" stands for the folder's absolute path
    std::string out = "";
    std::string input = "";
    std::vector<int> closed = {}; // standard descriptors the program starts without
};

// Replaces each occurrence of from, going left to right. The search resumes behind the text just
// put in, so a replacement that itself contains from is not replaced again: in "{dir}/a" with
// "/tmp/x" for "{dir}", it goes on at position 6. from must not be empty, since an empty one is
// found at every position and the loop would not end.
std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// One report line as the program writes it to standard error. Callers join several of these in the
// order of the arguments, because RunCases compares the whole of standard error as one string.
std::string Line(const std::string &text)
{
    return "varnu2brelloc-cli: " + text + "\n";
}

const std::string kConverted = kBrellocFixture;
// The rewrite in small, down to kOtherConverted: the first line is dropped as the header, the
// separators of the date become dots, ",00:00" goes in after the ten characters of the date, the
// sixth field (5) is left out, and the LF becomes CR LF.
const std::string kOther = "header\n2021-02-03,1,2,3,4,5\n";
const std::string kOtherConverted = "2021.02.03,00:00,1,2,3,4\r\n";

// Has to return void, as the ASSERT macros leave the function on failure. A failed setup step
// therefore ends the remaining cases of the table too, while a failed EXPECT lets them go on.
void RunCases(const std::vector<ProgramCase> &cases)
{
    for (const ProgramCase &c : cases) {
        SCOPED_TRACE(c.title);
        TempDir dir;
        // Entries are made in the order of the row, so a hard link must come after the file it
        // names, or link() fails. A symbolic link is given its target as written, relative to the
        // case's folder.
        for (const FileState &file : c.files) {
            if (file.kind == Kind::Fifo)
                ASSERT_EQ(::mkfifo(dir.file(file.name).c_str(), 0644), 0);
            else if (file.kind == Kind::Folder)
                ASSERT_EQ(::mkdir(dir.file(file.name).c_str(), 0755), 0);
            else if (file.kind == Kind::Symlink)
                ASSERT_EQ(::symlink(file.before.c_str(), dir.file(file.name).c_str()), 0);
            else if (file.kind == Kind::HardLink)
                ASSERT_EQ(::link(dir.file(file.before).c_str(), dir.file(file.name).c_str()), 0);
            else
                WriteBytes(dir.file(file.name), file.before);
        }
        ProgramSetup setup;
        setup.folder = dir.path();
        setup.input = c.input;
        setup.closed = c.closed;
        std::vector<std::string> arguments;
        // Arguments may hold "{dir}" as the expected messages do, since the folder's path is not
        // known before the case runs. The program starts in that folder, so plain names work as
        // well.
        for (const std::string &argument : c.arguments)
            arguments.push_back(Replaced(argument, "{dir}", dir.path()));
        const ProgramResult result = RunProgram(kProgram, arguments, setup);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, Replaced(c.err, "{dir}", dir.path()));
        EXPECT_EQ(result.out, c.out);
        // Pipes and folders are left out: opening a pipe to read it would block with no writer at
        // the other end, and a folder has no bytes to compare.
        for (const FileState &file : c.files) {
            if (file.kind != Kind::Fifo && file.kind != Kind::Folder) {
                EXPECT_EQ(ReadBytes(dir.file(file.name)), file.after) << file.name;
            }
        }
        // The rows list files in the order their setup needs, whereas the listing is compared as
        // names in sorted order with a blank between them. A file the save left behind would show
        // up as one name too many, and a lost file as one too few.
        std::vector<std::string> sorted;
        for (const FileState &file : c.files)
            sorted.push_back(file.name);
        std::sort(sorted.begin(), sorted.end());
        std::string expected;
        for (const std::string &name : sorted)
            expected += (expected.empty() ? "" : " ") + name;
        // Nothing left beside the files.
        const std::string listed = ListFolder(dir.path());
        EXPECT_EQ(listed, expected);
    }
}

TEST(CliProgram, ConvertsFilesInPlace)
{
    // The rows also pin what a failure does to its neighbours: the files after it still convert,
    // and the status is 1. The bytes with a NUL carry the s suffix, because a plain literal would
    // end at the NUL and the case would test a shorter text. In the names with control characters,
    // the newline and the escape character must come out spelled as \n and \x1b, so that one
    // report stays one line and cannot steer the terminal.
    RunCases({
        {"one file", {"a.csv"}, {{"a.csv", kVarnuFixture, kConverted}}, 0, ""},
        {"several files with one failing in the middle",
         {"a.csv", "empty.csv", "c.csv"},
         {{"a.csv", kVarnuFixture, kConverted}, {"empty.csv", "", ""}, {"c.csv", kOther, kOtherConverted}},
         1,
         Line("empty.csv: " + kNoLines)},
        {"a file of one line becomes empty", {"one.csv"}, {{"one.csv", "header only\r\n", ""}}, 0, ""},
        {"--verbose: a line for each file",
         {"--verbose", "a.csv", "missing.csv", "c.csv"},
         {{"a.csv", kVarnuFixture, kConverted}, {"c.csv", kOther, kOtherConverted}},
         1,
         Line("a.csv: converted")
             + Line("missing.csv: Cannot open file \"{dir}/missing.csv\". No such file or directory.")
             + Line("c.csv: converted")},
        {"the same messages as the window: a pipe, a folder, a missing file",
         {"fifo", "folder", "missing.csv", "a.csv"},
         {{"fifo", "", "", Kind::Fifo}, {"folder", "", "", Kind::Folder}, {"a.csv", kVarnuFixture, kConverted}},
         1,
         Line("fifo: Cannot open file \"{dir}/fifo\". Not a regular file.")
             + Line("folder: Cannot open file \"{dir}/folder\". Is a directory.")
             + Line("missing.csv: Cannot open file \"{dir}/missing.csv\". No such file or directory.")},
        {"a NUL character",
         {"nul.csv"},
         {{"nul.csv", "h\r\nx\0y\r\n"s, "h\r\nx\0y\r\n"s}},
         1,
         Line("nul.csv: Cannot convert file \"{dir}/nul.csv\". Its text holds a NUL character, which a text "
              "file cannot hold; a UTF-16 file needs a byte-order mark to be read as UTF-16.")},
        {"-- ends the options: files named like options",
         {"--", "-x", "--jobs"},
         {{"-x", kVarnuFixture, kConverted}, {"--jobs", kOther, kOtherConverted}},
         0,
         ""},
        {"a name with a newline stays one line, in the name and in the message",
         {"new\nline.csv", "gone\x1b[2J.csv"},
         {{"new\nline.csv", "", ""}},
         1,
         Line("new\\nline.csv: " + kNoLines)
             + Line("gone\\x1b[2J.csv: Cannot open file \"{dir}/gone\\x1b[2J.csv\". No such file or directory.")},
        {"-- among the files",
         {"a.csv", "--", "--verbose"},
         {{"a.csv", kVarnuFixture, kConverted}, {"--verbose", kOther, kOtherConverted}},
         0,
         ""},
    });
}

TEST(CliProgram, ConvertsWithMoreFilesThanJobsAndReportsInArgumentOrder)
{
    std::vector<FileState> files;
    std::vector<std::string> arguments = {"--jobs", "3"};
    std::string err;
    for (int i = 0; i < 12; ++i) {
        const std::string name = std::string("f").append(std::to_string(i)).append(".csv");
        arguments.push_back(name);
        // Of the twelve files, 1, 5 and 9 are empty, and 3, 7 and 11 hold a UTF-8 mark followed by
        // a lead byte (C3) without its continuation byte. These six fail and keep their bytes; the
        // six even ones convert. The failures lie scattered, so lines written in the order the
        // jobs end could differ from err.
        if (i % 4 == 1) {
            files.push_back({name, "", ""});
            err += Line(name + ": " + kNoLines);
        } else if (i % 4 == 3) {
            files.push_back({name, "\xEF\xBB\xBFh\r\n\xC3\r\n", "\xEF\xBB\xBFh\r\n\xC3\r\n"});
            err += Line(name + ": " + kNoLines);
        } else {
            files.push_back({name, kVarnuFixture, kConverted});
        }
    }
    RunCases({{"--jobs 3, 12 files", arguments, files, 1, err}});
    // The same expectation with other numbers of jobs: element 1 is the value after "--jobs", and
    // the erase below takes away the option together with its value. The file list can be used
    // again, as RunCases writes the files anew in a new folder.
    arguments[1] = "1";
    RunCases({{"--jobs 1, 12 files", arguments, files, 1, err}});
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    RunCases({{"as many jobs as processors, 12 files", arguments, files, 1, err}});
}

// Started without a standard stream (`2>&-`, `<&-`, `>&-`), as a cron job or a careless
// script may start it: no file the run opens takes the stream's number, so no report line
// is written into one. Every file converts whole, the status is the run's, and a line that
// cannot be written is lost. Enough files that, with four jobs, one of them is open
// whenever a line is written.
TEST(CliProgram, AClosedStandardStreamTakesNoFile)
{
    std::vector<std::string> arguments = {"-v", "-j4"};
    std::vector<FileState> files;
    std::string err;
    for (int i = 0; i < 24; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        name += ".csv";
        arguments.push_back(name);
        files.push_back({name, kVarnuFixture, kConverted});
        err += Line(name + ": converted");
    }
    // A file that fails makes the expected status 1 rather than 0, so a run that lost its status
    // along with its report lines would be noticed.
    arguments.push_back("empty.csv");
    files.push_back({"empty.csv", "", ""});
    err += Line("empty.csv: " + kNoLines);
    // With descriptor 2 closed the expected standard error is empty, while the files and the
    // status stay as in the other rows. Were a data file opened under number 2, the report lines
    // would land in it and its bytes would differ from kConverted.
    RunCases({
        {"standard input closed", arguments, files, 1, err, "", "", {0}},
        {"standard output closed", arguments, files, 1, err, "", "", {1}},
        {"standard error closed", arguments, files, 1, "", "", "", {2}},
        {"all three closed", arguments, files, 1, "", "", "", {0, 1, 2}},
    });
}

TEST(CliProgram, RefusesAWrongCommandLine)
{
    // before and after are equal: a wrong command line has to be found before the first file is
    // touched, even where a good name stands ahead of the wrong option, as in "a.csv --jobs".
    const std::vector<FileState> untouched = {{"a.csv", kVarnuFixture, kVarnuFixture}};
    RunCases({
        {"an unknown option", {"--bogus", "a.csv"}, untouched, 2, Line("unknown option '--bogus'") + kUsageHint},
        {"a file named like an option, without --",
         {"-x"},
         {{"-x", kVarnuFixture, kVarnuFixture}},
         2,
         Line("unknown option '-x'") + kUsageHint},
        {"no number of jobs", {"a.csv", "--jobs"}, untouched, 2, Line("option '--jobs' needs a number") + kUsageHint},
        {"no jobs",
         {"--jobs", "0", "a.csv"},
         untouched,
         2,
         Line("the number of jobs must be a whole number of at least 1, not '0'") + kUsageHint},
        {"jobs not a number",
         {"--jobs=many", "a.csv"},
         untouched,
         2,
         Line("the number of jobs must be a whole number of at least 1, not 'many'") + kUsageHint},
        {"an unknown letter among short options",
         {"-vx", "a.csv"},
         untouched,
         2,
         Line("unknown option '-x'") + kUsageHint},
        {"standard input among files",
         {"a.csv", "-"},
         untouched,
         2,
         Line("'-' (standard input) must be the only file") + kUsageHint,
         "",
         kVarnuFixture},
    });
}

TEST(CliProgram, ReadsShortOptionsTogetherAndADashAsStandardInput)
{
    // In the "-fv" row the first file is already converted and is forced through again, so it
    // loses its first line and gets a second time. The rows with "-" put a file of that very name
    // in the folder: plain "-" must leave it alone and filter standard input, and "./-" must reach
    // it.
    const std::vector<FileState> two = {{"a.csv", kVarnuFixture, kConverted}, {"b.csv", kOther, kOtherConverted}};
    RunCases({
        {"-vj2", {"-vj2", "a.csv", "b.csv"}, two, 0, Line("a.csv: converted") + Line("b.csv: converted")},
        {"-fv",
         {"a.csv", "-fv", "b.csv"},
         {{"a.csv", kConverted, "2020.01.13,00:00,00:00,11,12,10\r\n"}, {"b.csv", kOther, kOtherConverted}},
         0,
         Line("a.csv: converted") + Line("b.csv: converted")},
        {"-: standard input to standard output", {"-"}, {{"-", kOther, kOther}}, 0, "", kConverted, kVarnuFixture},
        {"-v -", {"-v", "-"}, {}, 0, Line("standard input: converted"), kOtherConverted, kOther},
        {"a file named -, as ./-", {"-v", "./-"}, {{"-", kOther, kOtherConverted}}, 0, Line("./-: converted")},
    });
}

// earlier is the first name on the command line that reached the file, spelled as it was given
// there, not the name just before: hard.csv is reported against link.csv even though f.csv stands
// between them.
std::string SameFile(const std::string &name, const std::string &earlier)
{
    return Line(name + ": the same file as " + earlier + ", not converted again");
}

TEST(CliProgram, ConvertsAFileOnceWhateverNamesReachIt)
{
    // Converted twice, the file would lose its first record.
    const std::vector<FileState> files = {
        {"f.csv", kVarnuFixture, kConverted},
        {"link.csv", "f.csv", kConverted, Kind::Symlink},
        {"hard.csv", "f.csv", kConverted, Kind::HardLink},
        {"c.csv", kOther, kOtherConverted},
    };
    for (const char *jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        // A repeated name is no failure of its own: the status stays 0 when the first name
        // converted, and is 1 in the row where e.csv itself failed. Names that lead to no file
        // cannot be the same file, so a missing name given twice is reported twice.
        RunCases({
            {"the same name twice, and through ./",
             {"--jobs", jobs, "f.csv", "c.csv", "f.csv", "./f.csv"},
             {{"f.csv", kVarnuFixture, kConverted}, {"c.csv", kOther, kOtherConverted}},
             0,
             SameFile("f.csv", "f.csv") + SameFile("./f.csv", "f.csv")},
            {"a symbolic link, its target and a hard link",
             {"--jobs", jobs, "link.csv", "f.csv", "c.csv", "hard.csv"},
             files,
             0,
             SameFile("f.csv", "link.csv") + SameFile("hard.csv", "link.csv")},
            {"a hard link first, with --verbose",
             {"--jobs", jobs, "-v", "hard.csv", "{dir}/f.csv", "c.csv", "link.csv"},
             files,
             0,
             Line("hard.csv: converted") + SameFile("{dir}/f.csv", "hard.csv") + Line("c.csv: converted")
                 + SameFile("link.csv", "hard.csv")},
            {"the earlier name failed: so did the file, once",
             {"--jobs", jobs, "e.csv", "./e.csv", "c.csv"},
             {{"e.csv", "", ""}, {"c.csv", kOther, kOtherConverted}},
             1,
             Line("e.csv: " + kNoLines) + SameFile("./e.csv", "e.csv")},
            {"two missing names are two failures",
             {"--jobs", jobs, "missing.csv", "missing.csv"},
             {},
             1,
             Line("missing.csv: Cannot open file \"{dir}/missing.csv\". No such file or directory.")
                 + Line("missing.csv: Cannot open file \"{dir}/missing.csv\". No such file or directory.")},
        });
    }
}

TEST(CliProgram, LeavesAFileAlreadyInTheBrellocLayoutUnlessForced)
{
    const std::string already = "already in the brelloc layout, left as it is; --force converts it again";
    // Forced, the first line goes as a header would, and of 2020.01.13,00:00,1,2,3,4 the sixth
    // field (4) goes while a new time comes in after the date, which gives twice.
    const std::string once = "2020.01.10,00:00\r\n2020.01.13,00:00,1,2,3,4\r\n";
    // The rewrite goes by position: a brelloc line gets a second time.
    const std::string twice = "2020.01.13,00:00,00:00,1,2,3\r\n";
    const std::string convertedTwice = "2020.01.13,00:00,00:00,11,12,10\r\n";
    const std::string second = "2020.01.13,00:00,00:00,1\r\n";
    const std::u16string wide = u"2020.01.10,00:00,caf\u00E9,2\n2020.01.13,00:00,1\n";
    // What counts as the layout is the start of the first line: digits and dots of the date, a
    // comma, 00:00, and then a comma, a line break or the end of the text. The rows with brelloc
    // false each miss this in one place and convert without --force. UTF-8 text behind a UTF-16
    // mark is read in pairs of bytes, so no line break is found in it, it counts as one line, and
    // the result is empty.
    const struct
    {
        const char *title;
        std::string before;
        bool brelloc;
        std::string forced; // the file after --force
    } cases[] = {
        {"converted once", kConverted, true, convertedTwice},
        {"the date and time alone, then CR LF", once, true, twice},
        {"LF break", "2020.01.10,00:00\n2020.01.13,00:00,1,2,3,4\n", true, twice},
        {"CR break", "2020.01.10,00:00\r2020.01.13,00:00,1,2,3,4\r", true, twice},
        {"one line without a break", "2020.01.10,00:00", true, ""},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + kConverted, true, convertedTwice},
        {"UTF-16 LE with a mark", Utf16(wide, false), true, second},
        {"UTF-16 BE with a mark", Utf16(wide, true), true, second},
        {"varnu", kVarnuFixture, false, kConverted},
        {"a varnu record first: no header", "2020-01-10,1,2,3,4,5\n2020-01-13,1,2,3,4,5\n", false,
         "2020.01.13,00:00,1,2,3,4\r\n"},
        {"another time", "2020.01.10,10:00\n2020.01.13,00:00,1\n", false, second},
        {"more after the time", "2020.01.10,00:00:00\n2020.01.13,00:00,1\n", false, second},
        {"a letter for a digit", "2020.0a.10,00:00\n2020.01.13,00:00,1\n", false, second},
        {"dashes for dots", "2020-01-10,00:00\n2020.01.13,00:00,1\n", false, second},
        {"a space before", " 2020.01.10,00:00\n2020.01.13,00:00,1\n", false, second},
        {"cut short", "2020.01.10,00:0", false, ""},
        {"a mark of UTF-16 before UTF-8 text", "\xFF\xFE" + kConverted, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // A recognised file stays byte for byte as it was and gives status 1; otherwise the plain
        // run must give the same bytes as the forced one. This is why a row needs just one
        // converted text.
        const std::string left = c.brelloc ? c.before : c.forced;
        const std::string err = c.brelloc ? Line("f.csv: " + already) : "";
        RunCases({
            {"as it comes", {"f.csv"}, {{"f.csv", c.before, left}}, c.brelloc ? 1 : 0, err},
            {"--force", {"--force", "f.csv"}, {{"f.csv", c.before, c.forced}}, 0, ""},
            {"-f, -v", {"-f", "-v", "f.csv"}, {{"f.csv", c.before, c.forced}}, 0, Line("f.csv: converted")},
        });
    }
    RunCases(
        {{"among other files, a failure and --verbose",
          {"-v", "a.csv", "b.csv", "c.csv"},
          {{"a.csv", kVarnuFixture, kConverted}, {"b.csv", kConverted, kConverted}, {"c.csv", kOther, kOtherConverted}},
          1,
          Line("a.csv: converted") + Line("b.csv: " + already) + Line("c.csv: converted")}});
}

// A first record that does not start with a varnu date is no varnu record: the rewrite by
// position would break each one (R's write.csv quotes the dates). The file, or standard
// input, is left as it is unless --force; a file of one line loses nothing and converts.
TEST(CliProgram, LeavesATextWhoseFirstRecordHasNoDateUnlessForced)
{
    const std::string noDate = "its first record does not start with a date, left as it is; --force converts it anyway";
    const std::string quoted = "\"1985-01-02\",3.18,3.18,3.08,3.08";
    // The rewrite counts characters and does not look for the date. In "1985-01-02" with its
    // quotes, positions 4 and 7 (the 5 and the 1) become dots, and ",00:00" goes in after ten
    // characters, between the 0 and the 2 of the day. The text has five fields, so none is
    // dropped.
    const std::string quotedConverted = "\"198.-0.-0,00:002\",3.18,3.18,3.08,3.08\r\n";
    // The test looks at the second line alone: an empty one is refused, while a later record
    // without a date passes. After the ten characters a comma or the line's end must follow, so a
    // date with a time behind a blank is refused. With one line there is no record to test. The
    // UTF-8 mark is a literal of its own because "Da" after \xBF would be read as more hexadecimal
    // digits.
    const struct
    {
        const char *title;
        std::string before;
        bool refused;
        std::string forced; // the converted text, with --force or without a refusal
    } cases[] = {
        {"a quoted date", "Date,Close\n" + quoted + "\n", true, quotedConverted},
        {"a slash date", "Date\r\n2020/01/10,1,2,3,4,5\r\n", false, "2020.01.10,00:00,1,2,3,4\r\n"},
        {"a date alone", "Date\r\n2020-01-10\r\n", false, "2020.01.10,00:00\r\n"},
        {"a date with a time", "Date\r\n2020-01-10 10:00,1,2\r\n", true, "2020.01.10,00:00 10:00,1,2\r\n"},
        {"a short line", "Date\r\n2020-01\r\n2020-01-13,1\r\n", true, "2020.01\r\n2020.01.13,00:00,1\r\n"},
        {"an empty second line", "Date\r\n\r\n2020-01-10,1\r\n", true, "\r\n2020.01.10,00:00,1\r\n"},
        {"a later record without a date", "Date\r\n2020-01-10,1\r\nx\r\n", false, "2020.01.10,00:00,1\r\nx\r\n"},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBF"
         "Date\n"
             + quoted + "\n",
         true, quotedConverted},
        {"UTF-8 with a mark, a date",
         "\xEF\xBB\xBF"
         "Date\n2020-01-10,1\n",
         false, "2020.01.10,00:00,1\r\n"},
        {"UTF-16 LE with a mark", Utf16(u"Date\r\n\"1985-01-02\",3.18,3.18,3.08,3.08\r\n", false), true,
         quotedConverted},
        {"UTF-16 LE with a mark, a date", Utf16(u"Date\r\n2020/01/10,1\r\n", false), false, "2020.01.10,00:00,1\r\n"},
        {"UTF-16 BE with a mark", Utf16(u"Date\n\"1985-01-02\",3.18,3.18,3.08,3.08\n", true), true, quotedConverted},
        {"UTF-16 BE with a mark, a date", Utf16(u"Date\n2020-01-10,1\n", true), false, "2020.01.10,00:00,1\r\n"},
        {"one line", "Date,Open,High", false, ""},
        {"one line and its break", "\"Date\",\"Open\"\r\n", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const std::string left = c.refused ? c.before : c.forced;
        // The same text goes through a file and through standard input, and both must decide
        // alike. A refused filter run writes nothing to standard output, whereas a refused file
        // still has its old bytes.
        RunCases({
            {"a file",
             {"f.csv"},
             {{"f.csv", c.before, left}},
             c.refused ? 1 : 0,
             c.refused ? Line("f.csv: " + noDate) : ""},
            {"a file, --force", {"--force", "f.csv"}, {{"f.csv", c.before, c.forced}}, 0, ""},
            {"standard input",
             {},
             {},
             c.refused ? 1 : 0,
             c.refused ? Line("standard input: " + noDate) : "",
             c.refused ? "" : c.forced,
             c.before},
            {"standard input, -f", {"-f", "-"}, {}, 0, "", c.forced, c.before},
        });
    }
    // A brelloc file's records start with a date too: its first line tells it.
    RunCases({{"brelloc and no date among others",
               {"a.csv", "b.csv", "c.csv"},
               {{"a.csv", kConverted, kConverted},
                {"b.csv", "Date\n" + quoted + "\n", "Date\n" + quoted + "\n"},
                {"c.csv", kOther, kOtherConverted}},
               1,
               Line("a.csv: already in the brelloc layout, left as it is; --force converts it again")
                   + Line("b.csv: " + noDate)}});
}

// The program run on a file, stopped the first time it closes a descriptor of that file
// (before the close), until Go.
class StoppedAtClose
{
public:
    explicit StoppedAtClose(const std::string &file)
    {
        int in[2], out[2], err[2];
        // Close-on-exec keeps the program from inheriting the test's ends of the pipes. The copies
        // dup2 makes as 0, 1 and 2 do not have the flag and stay open in the program. ReadAll
        // relies on this: it sees the end of the output once the program has closed its own write
        // ends.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        // The settings are built before the fork, and putenv in the child keeps pointers into
        // these strings rather than copies, so they have to live until execv. Options already in
        // ASAN_OPTIONS are kept, with the new one joined by a colon.
        const char *const asan = std::getenv("ASAN_OPTIONS");
        // Preloaded before the sanitizers' runtime, which would refuse to start otherwise.
        std::string settings[] = {"LD_PRELOAD=" VB_STOP_AT_CLOSE, "VB_STOP_AT_CLOSE=" + file,
                                  "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"};
        std::string program = kProgram;
        std::string name = file;
        char *argv[] = {program.data(), name.data(), nullptr};
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        // The child leaves through _exit when execv fails, so that it does not run the test
        // program's exit handlers or write its buffered output a second time. 127 is what a shell
        // gives for a command it cannot start.
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (std::string &setting : settings)
                ::putenv(setting.data());
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        go_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    ~StoppedAtClose()
    {
        ::close(go_);
        ::close(out_);
        ::close(err_);
        // pid_ is -1 once Go has collected the program. Without this test, a signal could go to
        // another process that was given the same number since, and kill(-1) would reach far more
        // than one.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    StoppedAtClose(const StoppedAtClose &) = delete;
    StoppedAtClose &operator=(const StoppedAtClose &) = delete;

    // Waits until the program has stopped at the close; false where it ended first.
    bool Stopped() { return ReadAll(out_, 7) == "closed\n"; }

    // Lets it go on, and waits for its end.
    ProgramResult Go()
    {
        // The byte arrives on the program's standard input and ends its wait. Both outputs are
        // read to their end before waitpid, as a program blocked on a full pipe would not finish.
        // Standard output comes first, so the program may write no more to standard error
        // meanwhile than a pipe holds; the run tested here writes one line.
        [[maybe_unused]] const ssize_t told = ::write(go_, "g", 1);
        ProgramResult result;
        result.out = ReadAll(out_, std::string::npos);
        result.err = ReadAll(err_, std::string::npos);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        // A program ended by a signal is given as 128 plus the signal's number, as a shell does
        // it: 137 for SIGKILL, which is 9.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

private:
    // Reads one byte at a time so that nothing beyond most is taken from the pipe: Stopped asks
    // for the 7 bytes of "closed\n", and what follows them is still there for Go. At the end of
    // the stream it returns what it has, which is how Stopped tells a program that ended early.
    static std::string ReadAll(int fd, std::size_t most)
    {
        std::string text;
        char c;
        while (text.size() < most && ::read(fd, &c, 1) == 1)
            text += c;
        return text;
    }

    pid_t pid_ = -1;
    int go_ = -1, out_ = -1, err_ = -1;
};

// Two runs on one file at once: the second converts the whole file between the first run's
// first close of it and what follows. On a file replaced by a new one and on one overwritten
// in place (a second hard link), the file is converted once: the first run fails, as the file
// it read is no longer there as it read it. Where the first run tested the layout on one open
// of the file and loaded it through another, it converted the converted file again.
TEST(CliProgram, TwoRunsAtOnceConvertAFileOnce)
{
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "overwritten in place" : "replaced");
        TempDir dir;
        const std::string name = dir.file("f.csv");
        WriteBytes(name, kVarnuFixture);
        // The second name decides how the save is made: with it the file is overwritten in place,
        // without it a new file takes its place. The two runs meet differently in each, so both
        // are tried.
        if (hardLinked) {
            ASSERT_EQ(::link(name.c_str(), dir.file("link.csv").c_str()), 0);
        }

        StoppedAtClose first(name);
        // If the program ended without stopping, the second run would come after the first instead
        // of in its middle and the test would prove nothing, so it ends here.
        ASSERT_TRUE(first.Stopped());
        const ProgramResult second = RunProgram(kProgram, {name});
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.err, "");
        const ProgramResult late = first.Go();

        // One conversion's worth of bytes: a second pass would have dropped the first record as a
        // header and put in another time.
        EXPECT_EQ(ReadBytes(name), kConverted);
        EXPECT_EQ(late.status, 1);
        const std::string changed = Line(name + ": Cannot create file \"" + name
                                         + "\". The file was changed by another program during the conversion.");
        // Overwritten in place, the file is shorter than the text the first run reads from it
        // as it goes: that read fails before the save would find the change.
        if (hardLinked)
            EXPECT_TRUE(late.err == changed || late.err == Line(name + ": Stream read error.")) << late.err;
        else
            EXPECT_EQ(late.err, changed);
        EXPECT_EQ(ListFolder(dir.path()), hardLinked ? "f.csv link.csv" : "f.csv");
    }
}

TEST(CliProgram, HelpAndVersionGoToStandardOutput)
{
    // The unknown option behind --help must go unnoticed, as --help ends the reading of the
    // command line. The usage line is looked for with rfind from position 0, which can match at
    // the very start of the text and nowhere else.
    const ProgramResult help = RunProgram(kProgram, {"--help", "--bogus"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: varnu2brelloc-cli [OPTION]... [--] [FILE]...\n", 0), 0u) << help.out;
    for (const char *option : {"--jobs=N", "--verbose", "--help", "--version", "Exit status"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const ProgramResult version = RunProgram(kProgram, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, "varnu2brelloc-cli " VB_VERSION "\n"
                           "Copyright (C) 2026 The varnu2brelloc developers.\n"
                           "License MIT: <https://opensource.org/licenses/MIT>.\n"
                           "This is free software: you are free to change and redistribute it.\n"
                           "There is NO WARRANTY, to the extent permitted by law.\n");

    // Where standard output takes nothing, the program says so.
    TempDir dir;
    // /dev/full refuses each write as a full disk does. The version text is short enough to sit in
    // a buffer, so the failure may come as late as the flush, and the program must still report it
    // and give status 1.
    ProgramSetup full;
    full.outputPath = "/dev/full";
    const ProgramResult failed = RunProgram(kProgram, {"--version"}, full);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, Line("Stream write error."));
}

// A file that cannot be opened gives an empty string, so the caller has to check for that before
// it searches the text.
std::string ReadWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --help and the manual page, as the build writes it, list the same options, the option
// table's, and --help fits a terminal of 80 columns, ending with where the manual and the
// README are (the package test checks that the README is installed there; CliOptionTable's
// tests hold the README to the table).
TEST(CliProgram, HelpAndTheManualNameEveryOption)
{
    const ProgramResult help = RunProgram(kProgram, {"--help"});
    ASSERT_EQ(help.status, 0);
    std::istringstream lines(help.out);
    std::string line;
    std::string last;
    // Lengths are counted in bytes. last ends up as the final line, which the two checks below
    // search.
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        last = line;
    }
    EXPECT_NE(last.find("man varnu2brelloc-cli"), std::string::npos) << last;
    EXPECT_NE(last.find("README"), std::string::npos) << last;

    const std::string manual = ReadWhole(VB_CLI_MANUAL);
    ASSERT_FALSE(manual.empty());
    // The manual's source writes each hyphen of an option as "\-", so the names are searched in
    // that form. A letter is looked for together with its long name in --help ("-j, --jobs") and
    // with the blank after it in the manual, since a letter alone could match inside another word.
    for (const CliOption &option : CliOptionTable()) {
        const std::string name = option.name;
        EXPECT_NE(help.out.find("--" + name), std::string::npos) << name << " in --help";
        EXPECT_NE(manual.find("\\-\\-" + name), std::string::npos) << name << " in the manual page";
        if (option.letter != '\0') {
            const std::string letter(1, option.letter);
            EXPECT_NE(help.out.find("-" + letter + ", --" + name), std::string::npos) << name << " in --help";
            EXPECT_NE(manual.find("\\-" + letter + " "), std::string::npos) << name << " in the manual page";
        }
    }
}

// Given neither a file nor "-", the program would sit waiting for someone to type the data. It
// ends with a usage error instead, although the same command line is good when standard input is a
// pipe or a file.
TEST(CliProgram, WithoutFilesAndATerminalOnStandardInputIsAUsageError)
{
    ProgramSetup setup;
    setup.inputIsTerminal = true;
    const ProgramResult result = RunProgram(kProgram, {"--jobs", "2"}, setup);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, Line("no file given, and standard input is a terminal") + kUsageHint);
    EXPECT_EQ(result.out, "");
}

TEST(CliProgram, ADashReadsStandardInputEvenFromATerminal)
{
    ProgramSetup setup;
    setup.inputIsTerminal = true;
    setup.input = kOther;
    const ProgramResult result = RunProgram(kProgram, {"-"}, setup);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, kOtherConverted);
}

TEST(CliProgram, FiltersStandardInputInEachEncoding)
{
    const std::string cafe = "2020.01.10,00:00,caf\xE9,2,3,4\r\n";
    // Five values follow the first date, so the 5 goes. In the second record two characters have
    // no place in the ANSI code page and come out as their nearest, U+0100 as A and U+2212 as a
    // hyphen; it has three fields, so it keeps them all, and its LF becomes CR LF.
    const std::u16string wide = u"Date\r\n2020-01-10,caf\u00E9,2,3,4,5\r\n2020-01-13,\u0100\u2212,1\n";
    const std::string wideConverted = cafe + "2020.01.13,00:00,A-,1\r\n";
    // The converted text is in the ANSI code page whatever the input's encoding was, with é as the
    // byte E9, and without a mark. A last byte that makes no whole UTF-16 unit is dropped, and a
    // final line without a break is given one.
    RunCases({
        {"ANSI code page", {}, {}, 0, "", cafe, "Date\r\n2020-01-10,caf\xE9,2,3,4,5\r\n"},
        {"UTF-8 with a mark, LF breaks",
         {},
         {},
         0,
         "",
         cafe,
         "\xEF\xBB\xBF"
         "Date\n2020-01-10,caf\xC3\xA9,2,3,4,5\n"},
        {"UTF-16 LE with a mark", {}, {}, 0, "", wideConverted, Utf16(wide, false)},
        {"UTF-16 BE with a mark, a final odd byte", {}, {}, 0, "", wideConverted, Utf16(wide, true) + "\x01"},
        {"CR breaks, no final break",
         {},
         {},
         0,
         "",
         kOtherConverted + kOtherConverted,
         "h\r2021-02-03,1,2,3,4,5\r2021-02-03,1,2,3,4,5"},
        {"--verbose", {"-v"}, {}, 0, Line("standard input: converted"), kOtherConverted, kOther},
        {"one line: an empty result", {}, {}, 0, "", "", "header only"},
    });
}

// Each failure of filter mode is a line that names standard input, as a file's names the
// file; standard output gets nothing, and nothing is left in the temporary folder. Past the
// file size limit the copy of the input fails as a write does, rather than the limit's
// signal ending the program.
TEST(CliProgram, FilterModeFailuresNameStandardInput)
{
    // message is what stands behind "standard input: ". An outputPath sends standard output to
    // that path, so the check that nothing was captured says something just for the rows that
    // leave it empty.
    struct FilterCase
    {
        const char *title;
        std::string input;
        std::string message;
        std::vector<int> closed = {};
        std::string outputPath = "";
        bool sizeLimit = false; // `ulimit -f` below the input's size
    };
    // 5 + 65536 + 1 = 65542 bytes. The limit of 16 blocks is 8192 bytes at 512 a block and 16384
    // at 1 KiB, so the input passes it under either count.
    const std::string bigInput = "Date\n" + std::string(64 << 10, 'x') + "\n";
    // The NUL row cuts the two bytes of the mark off a UTF-16 text. Without them it is taken for
    // single-byte text, in which the high byte of each letter is a NUL.
    const FilterCase cases[] = {
        {"empty", "", kNoLines},
        {"a byte-order mark alone", "\xFF\xFE", kNoLines},
        {"invalid UTF-8 after the mark", "\xEF\xBB\xBFh\n2020-01-10,\xFF\n", kNoLines},
        {"a NUL character", Utf16(u"h\r\n", false).substr(2) + "2020-01-10\r\n",
         "Cannot convert file \"standard input\". Its text holds a NUL character, which a text file cannot hold; "
         "a UTF-16 file needs a byte-order mark to be read as UTF-16."},
        {"no date first", "Date\n\"2020-01-10\",1\n",
         "its first record does not start with a date, left as it is; --force converts it anyway"},
        {"standard output full", kVarnuFixture, "Stream write error.", {}, "/dev/full"},
        {"standard output closed", kVarnuFixture, "Stream write error.", {1}},
        {"standard input closed", "", "Stream read error.", {0}},
        {"the input past the file size limit", bigInput, "Stream write error.", {}, "", true},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.title);
        TempDir temp;
        ProgramSetup setup;
        setup.input = c.input;
        setup.closed = c.closed;
        setup.outputPath = c.outputPath;
        // A temporary folder for this case alone, so that a copy of the input left behind by the
        // program is seen in the listing and not mistaken for another process's file.
        setup.environment = {"TMPDIR=" + temp.path()};
        // Blocks of 512 bytes or of 1 KiB, as the shell counts them: below the input's size.
        const ProgramResult result = c.sizeLimit
                                         ? RunProgram("/bin/sh", {"-c", "ulimit -f 16 && exec \"$0\"", kProgram}, setup)
                                         : RunProgram(kProgram, {}, setup);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, Line("standard input: " + c.message));
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ListFolder(temp.path()), "");
    }
}

TEST(CliProgram, FilterModeLeavesNothingInTheTemporaryFolder)
{
    TempDir dir;
    // One input that converts, one that is empty and one with a NUL, so the folder is checked
    // after a success and after two kinds of failure. The status is not looked at here.
    for (const std::string &input : {kVarnuFixture, std::string(), "h\r\nx\0y"s}) {
        ProgramSetup setup;
        setup.input = input;
        setup.environment = {"TMPDIR=" + dir.path()};
        RunProgram(kProgram, {}, setup);
        EXPECT_EQ(ListFolder(dir.path()), "");
    }
}

TEST(CliProgram, LeavesALockedFileAsItWas)
{
    TempDir dir;
    const std::string name = dir.file("locked.csv");
    WriteBytes(name, kVarnuFixture);
    // A flock lock belongs to this open of the file, so it stands against the program's own open.
    // Close-on-exec keeps the descriptor out of the program, and it is closed after the run, so
    // that the lock is held for its whole length. The message expected is EAGAIN's: the program
    // gives up at once rather than waiting for the lock.
    const int holder = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const ProgramResult result = RunProgram(kProgram, {name});
    ::close(holder);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, Line(name + ": Cannot open file \"" + name + "\". Resource temporarily unavailable."));
    EXPECT_EQ(ReadBytes(name), kVarnuFixture);
}

TEST(CliProgram, LeavesAReadOnlyFileAsItWas)
{
    TempDir dir;
    const std::string name = dir.file("read-only.csv");
    WriteBytes(name, kVarnuFixture);
    // Putting a new file in place of an old one needs write permission on the folder, not on the
    // file. A save that looked at the folder alone would therefore succeed, and this test asks
    // that the file's own mode be respected.
    ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
    // The folder takes new files: only the file's own mode stands in the way.
    if (IsRoot()) {
        ASSERT_EQ(::chown(dir.path().c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
    }
    ProgramSetup setup;
    setup.unprivileged = true; // root may write any file
    const ProgramResult result = RunProgram(kProgram, {name}, setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, Line(name + ": Cannot create file \"" + name + "\". Permission denied."));
    EXPECT_EQ(ReadBytes(name), kVarnuFixture);
}

// Standard error a pipe whose reader has gone: each report line fails, and the files are
// converted all the same, each of them whole (a second name makes the save go in place).
TEST(CliProgram, AReportLineThatCannotBeWrittenStopsNoFile)
{
    TempDir dir;
    const std::vector<std::string> names = {dir.file("a.csv"), dir.file("b.csv"), dir.file("c.csv")};
    std::vector<std::string> arguments = {kProgram, "--verbose", "--jobs", "1"};
    for (const std::string &name : names) {
        WriteBytes(name, kVarnuFixture);
        ASSERT_EQ(::link(name.c_str(), (name + ".link").c_str()), 0);
        arguments.push_back(name);
    }
    // The read end is closed before the program starts, so the pipe has no reader from the first
    // write on. Writing to such a pipe fails with EPIPE and raises SIGPIPE, which by default ends
    // the process.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The signal's disposition as a shell gives it: the default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A test runner may itself ignore SIGPIPE, and an ignored signal stays ignored across exec.
    // Setting it back to the default makes sure the program survives by its own doing.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // The pointers lead into the strings of arguments, so that vector must not change until the
    // spawn is done. The list has to end with a null pointer.
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    // posix_spawn returns the error number itself rather than setting errno. It is checked after
    // the cleanup below, so that a failed start does not leave the attributes or the write end
    // behind.
    const int failed = ::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    ASSERT_EQ(failed, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A program ended by SIGPIPE would show here and not as a status. With the files read next,
    // this tells a run that got through all three from one cut off at its first report.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    for (const std::string &name : names) {
        EXPECT_EQ(ReadBytes(name), kBrellocFixture) << name;
        EXPECT_EQ(ReadBytes(name + ".link"), kBrellocFixture) << name;
    }
}

// Far more jobs than the descriptors serve: the jobs are fewer, and every file converts.
TEST(CliProgram, JobsAreCappedByTheDescriptorLimit)
{
    // Big enough that the jobs overlap.
    std::string input = "Date,Open,High,Low,Close,Volume\r\n";
    std::string converted;
    // Input and expected output grow together, a record at a time. At 22 bytes a record after a
    // header of 33, the loop stops at 11915 records, just past 262144 bytes.
    while (input.size() < (std::size_t(256) << 10)) {
        input += "2020-01-10,1,2,3,4,5\r\n";
        converted += "2020.01.10,00:00,1,2,3,4\r\n";
    }
    TempDir dir;
    // The shell lowers the limit and then becomes the program, which inherits it: "$0" is the
    // program and "$@" the arguments after it. With 60 files and 40 descriptors, one job for each
    // file would run out even if it needed a single descriptor.
    std::vector<std::string> arguments = {"-c", "ulimit -n 40 && exec \"$0\" \"$@\"", kProgram, "--jobs", "1000"};
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        // Appended, not "f" + std::to_string(i): g++ 12 sees an overlap in that at -O3 (-Wrestrict).
        std::string name = "f";
        name += std::to_string(i);
        name += ".csv";
        names.push_back(dir.file(name));
        WriteBytes(names.back(), input);
        arguments.push_back(names.back());
    }
    const ProgramResult result = RunProgram("/bin/sh", arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Compared with == inside EXPECT_TRUE, so that a mismatch prints the file's name and not two
    // texts of some 300 kB each.
    for (const std::string &name : names)
        EXPECT_TRUE(ReadBytes(name) == converted) << name;
}

} // namespace
