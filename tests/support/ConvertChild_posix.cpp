// Converts one file, for tests that end the run from outside (SIGKILL) at a chosen moment.
// Writes a line to standard output as each stage begins: "loop" once the file is loaded,
// "save" after the last line is rewritten, "done" when the file is saved.
//
//   vb_convert_child [--no-unnamed-files] FILE
//
// --no-unnamed-files refuses O_TMPFILE, as a file system without unnamed files would.
#include "ConvertFile.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "SyscallFault.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

void Say(std::string_view stage)
{
    // Unbuffered, so that what was said before a kill has reached the reader.
    [[maybe_unused]] const ssize_t ignored = ::write(1, stage.data(), stage.size());
}

} // namespace

int main(int argc, char **argv)
{
    const bool noUnnamed = argc == 3 && std::strcmp(argv[1], "--no-unnamed-files") == 0;
    if (argc != 2 && !noUnnamed) {
        std::fprintf(stderr, "usage: %s [--no-unnamed-files] FILE\n", argv[0]);
        return 2;
    }
    if (noUnnamed && !RefuseUnnamedFiles(EOPNOTSUPP)) {
        std::fprintf(stderr, "cannot refuse unnamed files here\n");
        return 2;
    }
    LineList lines;
    HeadlessGauge gauge;
    bool looping = false;
    bool saving = false;
    try {
        ConvertFile(argv[argc - 1], lines, gauge, Pump([&] {
            if (!looping)
                Say("loop\n");
            looping = true;
            // The save pumps too while the file is flushed: the stage is told once.
            if (gauge.Progress() == gauge.MaxValue() && !saving)
                Say("save\n");
            saving = saving || gauge.Progress() == gauge.MaxValue();
        }));
    } catch (const Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    Say("done\n");
    return 0;
}
