// Holds a run's marks on a file, and no handle to it, as a run does between reading its
// file and replacing it, until a line comes on its standard input.
//
//   vb_mark_child FILE
//
// Says "held" on standard output once the file is marked, or the error and exits 1.
#include "ChildSteps_win.h"
#include "Exception.h"
#include "FileReader.h"
#include "Win32Text.h"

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
    WaitForLine();
    return 0;
}
