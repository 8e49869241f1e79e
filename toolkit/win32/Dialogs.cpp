#include "Dialogs.h"

#include "Handles.h"
#include "TApplication.h"
#include "Win32Text.h"

#include <cwchar>

namespace {

// A message box without a Cancel button ignores Esc: the question's box is given a window
// procedure that takes Esc (IDCANCEL, from the dialog manager) as No. The box is found as it
// is activated, by a hook on this thread that lives as long as the question.
thread_local WNDPROC questionProcedure = nullptr;

LRESULT CALLBACK EscapeAnswersNo(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDNO);
        return 0;
    }
    return CallWindowProcW(questionProcedure, box, message, wParam, lParam);
}

LRESULT CALLBACK FindQuestionBox(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && !questionProcedure) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        // The system's dialog class: the box, not a window of ours activated meanwhile.
        if (GetClassNameW(box, className, 16) > 0 && std::wcscmp(className, L"#32770") == 0)
            questionProcedure = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EscapeAnswersNo)));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void showMessage(const std::string &text)
{
    if (TApplication *application = TApplication::instance()) {
        application->messageBox(text, 0);
        return;
    }
    MessageBoxW(GetActiveWindow(), Widen(text).c_str(), L"", MB_OK);
}

bool askQuestion(const std::string &text)
{
    constexpr UINT kQuestion = MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION;
    questionProcedure = nullptr;
    const UniqueHook hook(SetWindowsHookExW(WH_CBT, FindQuestionBox, nullptr, GetCurrentThreadId()));
    int answer;
    if (TApplication *application = TApplication::instance())
        answer = application->messageBox(text, kQuestion);
    else
        answer = MessageBoxW(GetActiveWindow(), Widen(text).c_str(), L"", kQuestion);
    questionProcedure = nullptr;
    return answer == IDYES;
}
