#include "Main.h"
#include "StandardStreamsOpen.h"
#include "TApplication.h"
#include "Title.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // A window program has no standard handles as a rule; one that it was given as a number
    // that names nothing here would name the first file it opens.
    if (!OpenStandardStreams())
        return 1;
    TApplication application;
    application.setTitle(kApplicationTitle);
    application.MainFormOnTaskBar = true;
    application.createForm(MainForm);
    return application.run();
}
