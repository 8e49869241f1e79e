#include "Main.h"
#include "TApplication.h"
#include "Title.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    TApplication application;
    application.setTitle(kApplicationTitle);
    application.MainFormOnTaskBar = true;
    application.createForm(MainForm);
    return application.run();
}
