// A file in the lower layer of an overlay file system (a container's image, a live system):
// the first open for writing copies it up, which changes its change time and maybe its inode
// number. It converts all the same, and a real replacement by another program is still caught.
#include "ActAtRangeGauge.h"
#include "ChildProcess.h"
#include "ConvertError.h"
#include "LineList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An overlay mount in a folder of its own: lower, upper and work folders, and the merged view.
class OverlayMount
{
public:
    // Files go into the lower layer before it is mounted.
    OverlayMount()
    {
        for (const char *part : {"lower", "upper", "work", "merged"})
            ::mkdir(dir_.file(part).c_str(), 0755);
    }
    ~OverlayMount()
    {
        if (mounted_)
            ::umount2(merged().c_str(), MNT_DETACH);
    }
    OverlayMount(const OverlayMount &) = delete;
    OverlayMount &operator=(const OverlayMount &) = delete;

    std::string lower(const std::string &name) const { return dir_.file("lower") + "/" + name; }
    std::string merged() const { return dir_.file("merged"); }
    std::string merged(const std::string &name) const { return merged() + "/" + name; }

    // Empty where mounted, else why not.
    std::string mount()
    {
        const std::string options =
            "lowerdir=" + dir_.file("lower") + ",upperdir=" + dir_.file("upper") + ",workdir=" + dir_.file("work");
        if (::mount("overlay", merged().c_str(), "overlay", 0, options.c_str()) != 0)
            return std::strerror(errno);
        mounted_ = true;
        return "";
    }

private:
    TempDir dir_;
    bool mounted_ = false;
};

const char *const kChanged = "Cannot create file \"%s\". The file was changed by another program during the conversion";

std::string Fill(std::string message, const std::string &path)
{
    const std::size_t at = message.find("%s");
    if (at != std::string::npos)
        message.replace(at, 2, path);
    return message;
}

TEST(Overlay, AFileOfTheLowerLayerConvertsAndAReplacementIsCaught)
{
    if (!IsRoot())
        GTEST_SKIP() << "needs root to mount an overlay file system; skipped";
    // Read from the file where it is wanted, or decoded into memory (UTF-8 with a character
    // beyond ASCII in its first line, which the run drops).
    const struct
    {
        const char *what;
        std::string bytes;
    } inputs[] = {
        {"read from the file", kVarnuFixture},
        {"held in memory", "\xEF\xBB\xBF"
                           "D\xC3\xA4"
                               + kVarnuFixture.substr(2)},
    };
    const struct
    {
        const char *what;
        std::function<void(const std::string &name)> change; // during the run; none: {}
        bool secondName;                                     // another hard link in the lower layer
        const char *message;
        std::string left;
    } cases[] = {
        {"left alone", {}, false, "", kBrellocFixture},
        {"with a second name", {}, true, "", kBrellocFixture},
        {"replaced by another program",
         [](const std::string &name) {
             WriteBytes(name + ".new", "other content\r\n");
             ::rename((name + ".new").c_str(), name.c_str());
         },
         false, kChanged, "other content\r\n"},
        {"appended to by another program",
         [](const std::string &name) {
             const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             [[maybe_unused]] const ssize_t written = ::write(fd, "2020-01-14,1,2,3,4,5\r\n", 22);
             ::close(fd);
         },
         false, kChanged, "+2020-01-14,1,2,3,4,5\r\n"},
    };
    for (const auto &input : inputs) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + input.what);
            OverlayMount overlay;
            WriteBytes(overlay.lower("records.csv"), input.bytes);
            if (c.secondName) {
                ASSERT_EQ(::link(overlay.lower("records.csv").c_str(), overlay.lower("second-name.csv").c_str()), 0);
            }
            if (const std::string why = overlay.mount(); !why.empty())
                GTEST_SKIP() << "cannot mount an overlay file system here (" << why << "); skipped";
            const std::string name = overlay.merged("records.csv");
            LineList lines;
            ActAtRangeGauge gauge([&] {
                if (c.change)
                    c.change(name);
            });
            EXPECT_EQ(ConvertError(name, lines, gauge, [] {}), Fill(c.message, name));
            const std::string left = c.left.starts_with("+") ? input.bytes + c.left.substr(1) : c.left;
            EXPECT_EQ(ReadBytes(name), left);
            EXPECT_EQ(ReadBytes(overlay.lower("records.csv")), input.bytes) << "the lower layer changed";
            EXPECT_EQ(ListFolder(overlay.merged()), c.secondName ? "records.csv second-name.csv" : "records.csv");
        }
    }
}

} // namespace
