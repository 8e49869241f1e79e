#include "Dialogs.h"

#include "TApplication.h"
#include "Win32Text.h"

void showMessage(const std::string &text)
{
    if (TApplication *application = TApplication::instance()) {
        application->messageBox(text, 0);
        return;
    }
    MessageBoxW(GetActiveWindow(), Widen(text).c_str(), L"", MB_OK);
}
