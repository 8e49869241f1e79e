/*
 * Owns the program's forms and runs the message loop, with a second loop in pumpMessages that
 * takes only what is already queued. Both pass messages through dispatch, which offers them to a
 * form's dialog handling first, and both use terminated_ to end the program. The first form
 * adopted becomes the main form, which run shows.
 */
#include "TApplication.h"

#include "ErrorBoxText.h"
#include "TForm.h"
#include "Win32Text.h"

#include <commctrl.h>
#include <objbase.h>

TApplication *TApplication::instance_ = nullptr;

namespace {

// The show state the program was started with, as ShowWindow takes it.
int StartupShowCommand()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW)
        return startup.wShowWindow;
    return SW_SHOWNORMAL;
}

} // namespace

TApplication::TApplication()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    // Only a successful call may be balanced by CoUninitialize, so the result is kept for the
    // destructor.
    com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    instance_ = this;
}

TApplication::~TApplication()
{
    // Later forms first, the main form last.
    while (!forms_.empty())
        forms_.pop_back();
    // COM closes after the forms are destroyed, and instance_ is cleared last, so forms can still
    // reach both while they go.
    if (com_)
        CoUninitialize();
    instance_ = nullptr;
}

void TApplication::adoptForm(std::unique_ptr<TForm> form)
{
    if (!mainForm_) {
        mainForm_ = form.get();
        mainForm_->SetMainForm(true);
        if (!MainFormOnTaskBar) {
            const LONG_PTR exStyle = GetWindowLongPtrW(mainForm_->Handle(), GWL_EXSTYLE);
            SetWindowLongPtrW(mainForm_->Handle(), GWL_EXSTYLE, (exStyle & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
        }
    }
    forms_.push_back(std::move(form));
}

int TApplication::run()
{
    if (mainForm_) {
        ShowWindow(mainForm_->Handle(), StartupShowCommand());
        UpdateWindow(mainForm_->Handle());
    }
    MSG message{};
    while (!terminated_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW gives 0 for WM_QUIT and -1 for an error; a plain truth test would dispatch
        // on -1.
        if (got == 0 || got == -1)
            break;
        dispatch(message);
    }
    return 0;
}

void TApplication::pumpMessages()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW has removed WM_QUIT from the queue, so the flag must tell run to stop.
        if (message.message == WM_QUIT) {
            terminated_ = true;
            return;
        }
        dispatch(message);
    }
}

void TApplication::dispatch(MSG &message)
{
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // IsDialogMessageW dispatches what it accepts; going on would deliver the message twice.
    if (root && TForm::FromHandle(root) && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void TApplication::terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    // Wakes a loop that waits for messages.
    PostQuitMessage(0);
}

void TApplication::handleException()
{
    messageBox(ErrorBoxText(CurrentExceptionMessage()), MB_ICONERROR);
}

void TApplication::ShowCurrentException()
{
    if (instance_) {
        instance_->handleException();
        return;
    }
    const std::wstring text = Widen(ErrorBoxText(CurrentExceptionMessage()));
    MessageBoxW(nullptr, text.c_str(), L"", MB_OK | MB_ICONERROR);
}

int TApplication::messageBox(const std::string &text, UINT flags)
{
    HWND owner = GetActiveWindow();
    if (!owner && mainForm_)
        owner = mainForm_->Handle();
    const std::wstring wideText = Widen(text);
    const std::wstring caption = Widen(title_);
    // MB_OK is zero, so a caller's MB_YESNO passes through unchanged.
    return MessageBoxW(owner, wideText.c_str(), caption.c_str(), MB_OK | flags);
}
