// Saves that overwrite the file in place, where no new file can take its place: a file with
// another hard link, a file mounted on its own. An interrupt, a termination request or a
// hang-up that comes during the overwrite takes effect once the whole new content is there.
#include "ChildProcess.h"
#include "ConvertError.h"
#include "ConvertFile.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace {

TEST(InPlaceSave, ASignalDuringTheOverwriteTakesEffectOnceTheFileIsWhole)
{
    // Some megabytes, so that the overwrite goes in more than one piece.
    std::string input = "Date,Open,High,Low,Close,Volume\r\n";
    std::string converted;
    while (input.size() < (std::size_t(6) << 20)) {
        input += "2020-01-10,1,2,3,4,5\r\n";
        converted += "2020.01.10,00:00,1,2,3,4\r\n";
    }
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const std::string name = dir.file("records.csv");
        const std::string other = dir.file("second-name.csv");
        WriteBytes(name, input);
        ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
        const std::string told = RunInChild([&] {
            std::signal(signal, SIG_DFL);
            const int watch = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            LineList lines;
            HeadlessGauge gauge;
            bool sent = false;
            const std::string message = ConvertError(name, lines, gauge, [&] {
                if (sent || gauge.Progress() != gauge.MaxValue())
                    return;
                // The first new bytes are there: the overwrite has begun.
                char first[4] = {};
                if (::pread(watch, first, sizeof first, 0) == 4 && std::memcmp(first, "2020", 4) == 0) {
                    sent = true;
                    ::kill(::getpid(), signal);
                }
            });
            return std::string(sent ? "the run went on after the signal: " : "no signal was sent: ") + message;
        });
        EXPECT_EQ(told, "<child ended by signal " + std::to_string(signal) + ">");
        EXPECT_TRUE(ReadBytes(name) == converted) << "the file is not the whole converted text";
        EXPECT_TRUE(ReadBytes(other) == converted) << "the other name does not name the file any more";
        EXPECT_EQ(ListFolder(dir.path()), "records.csv second-name.csv");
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
