// Holds a run's marks on a file, and no handle to it, as a run does between reading its
// file and replacing it, until a line comes on its standard input.
//
//   vb_mark_child FILE
//
// Says "held" on standard output once the file is marked, or the error and exits 1.
#include "Exception.h"
#include "FileReader.h"
#include "Win32Text.h"

#include <string>
#include <windows.h>

namespace {

void Say(const std::string &line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return 2;
    SaveTarget held;
    try {
        const FileReader reader(Narrow(argv[1]));
        held = reader.Target();
    } catch (const Exception &error) {
        Say(error.what());
        return 1;
    }
    Say("held");
    char c = 0;
    DWORD got = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) && got == 1 && c != '\n') {
    }
    return 0;
}
