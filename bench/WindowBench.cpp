// Converts one file in place the way a click on Open does, with the window's own buffer,
// gauge and message pump, and prints what the run cost, the gauge's repaints and the
// longest stretch without event processing.
#include "BenchMain.h"

int main(int argc, char **argv)
{
    return BenchMain(argc, argv, "window",
                     "Converts FILE in place from the varnu into the brelloc layout through the window's\n"
                     "own buffer, gauge and message pump (offscreen unless QT_QPA_PLATFORM is set), and\n"
                     "prints what the run cost: time, peak memory, gauge repaints, longest silence.\n",
                     RunWithWindow);
}
