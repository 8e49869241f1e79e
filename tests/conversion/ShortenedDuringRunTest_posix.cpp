// Another program, ignoring the lock, shortens the file in place while a run reads it: at
// the count, early in the line loop, at the last line. The run must not crash. Where it
// still had bytes to read, the read finds them gone; once it has read all, its save finds
// the file changed. Either way it fails with the changed message, leaves the file as the
// other program left it, commits nothing and keeps no text. The next run works.
#include "ChildProcess.h"
#include "ConvertError.h"
#include "ConvertFile.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <unistd.h>

namespace {

// Some megabytes, so that the load counts the text in pieces and pumps between them.
std::string BigVarnu()
{
    std::string text = "Date,Open,High,Low,Close,Volume\r\n";
    while (text.size() < (std::size_t(5) << 20))
        text += "2020-01-10,10.5,11,10.1,10.9,12345\r\n";
    return text;
}

enum class Moment { Count, EarlyLine, LastLine };

TEST(ShortenedDuringRun, TheRunFailsAsChangedAndTheFileStaysAsShortened)
{
    const std::string input = BigVarnu();
    // What a whole run makes of it.
    const std::size_t dataLines = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) - 1;
    std::string converted;
    for (std::size_t i = 0; i < dataLines; ++i)
        converted += "2020.01.10,00:00,10.5,11,10.1,10.9\r\n";
    const struct
    {
        const char *what;
        Moment moment;
        std::size_t left;
    } cases[] = {
        {"emptied while counted", Moment::Count, 0},
        {"cut mid-page while counted", Moment::Count, (std::size_t(1) << 20) + 123},
        {"emptied early in the loop", Moment::EarlyLine, 0},
        {"cut mid-page early in the loop", Moment::EarlyLine, (std::size_t(3) << 20) + 5},
        // Within the last page: no read faults, only the file's size tells.
        {"last bytes cut early in the loop", Moment::EarlyLine, input.size() - 7},
        {"cut mid-page at the last line", Moment::LastLine, (std::size_t(2) << 20) + 77},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, input);
        const Moment moment = c.moment;
        const std::size_t left = c.left;
        // In a child, so that a crash is an outcome rather than the end of the tests.
        const std::string told = RunInChild([&] {
            LineList lines;
            HeadlessGauge gauge;
            bool shortened = false;
            const std::string message = ConvertError(name, lines, gauge, [&] {
                const bool now = moment == Moment::Count ? gauge.Progress() == 0
                                 : moment == Moment::EarlyLine
                                     ? gauge.Progress() == 10
                                     : gauge.Progress() > 0 && gauge.Progress() == gauge.MaxValue();
                if (now && !shortened)
                    shortened = ::truncate(name.c_str(), static_cast<off_t>(left)) == 0;
            });
            const std::string after = ReadBytes(name);
            std::string story =
                "shortened: " + std::string(shortened ? "yes" : "no") + "\nmessage: " + message + "\nfile: "
                + (after == input.substr(0, left) ? "as left"
                   : after == converted           ? "converted"
                                                  : "other")
                + "\nbeside it: " + ListFolder(dir.path()) + "\nlines kept: " + std::to_string(lines.Count())
                + "\ntext kept: " + std::to_string(lines.Text().size());
            WriteBytes(name, kVarnuFixture);
            const std::string second = ConvertError(name, lines, gauge);
            story += "\nsecond run: " + second + ReadBytes(name);
            return story;
        });
        const std::string outcome = "message: Cannot create file \"" + name
                                    + "\". The file was changed by another program during the conversion"
                                    + "\nfile: as left\nbeside it: records.csv\nlines kept: 0\ntext kept: 0";
        EXPECT_EQ(told, "shortened: yes\n" + outcome + "\nsecond run: " + kBrellocFixture);
    }
}

} // namespace
