/*
 * Helps the tests of native windows: it answers modal dialogs, reads what windows show, and
 * handles temporary folders and files. A thread timer calls poll from inside whichever message
 * loop is running; poll looks for a visible dialog of this thread that it has not met before and
 * hands it to the next answer. Button presses are posted, not sent, so a dialog handles them only
 * after the callback has returned to its loop. A dialog that finds no answer left is noted and
 * cancelled.
 */
#include "Win32GuiTest.h"

#include "PendingMessages.h"
#include "Win32Text.h"

#include <gtest/gtest.h>

#include <commdlg.h>
#include <dlgs.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// The timer callback is given no object pointer, so it finds the answerer here; only one can be
// served at a time.
ModalAnswerer *ModalAnswerer::current_ = nullptr;

std::string TextOf(const LineList &lines)
{
    const std::u16string text = lines.Text();
    return Narrow(std::wstring(text.begin(), text.end()));
}

std::string WindowText(HWND window)
{
    // The extra character is for the terminating null. GetWindowTextW returns the count without
    // it, so for "Open" the buffer holds 5 characters and is cut to 4.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

ModalAnswerer::ModalAnswerer(std::initializer_list<Answer> answers) : answers_(answers)
{
    current_ = this;
    // A thread timer: modal loops dispatch it like any other message.
    timer_ = SetTimer(nullptr, 0, 10, &ModalAnswerer::onTimer);
}

ModalAnswerer::~ModalAnswerer()
{
    KillTimer(nullptr, timer_);
    current_ = nullptr;
}

void CALLBACK ModalAnswerer::onTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (current_)
        current_->poll();
}

namespace {

struct ModalSearch
{
    HWND found = nullptr;
    const std::vector<HWND> *skip = nullptr;
};

// TRUE goes on to the next window, FALSE ends the search. #32770 is the window class of system
// dialogs, message boxes included.
BOOL CALLBACK FindModal(HWND window, LPARAM parameter)
{
    auto *search = reinterpret_cast<ModalSearch *>(parameter);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    for (HWND done : *search->skip)
        if (done == window)
            return TRUE;
    search->found = window;
    return FALSE;
}

void Press(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

} // namespace

void ModalAnswerer::poll()
{
    ModalSearch search;
    search.skip = &answered_;
    EnumThreadWindows(GetCurrentThreadId(), &FindModal, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return;
    HWND modal = search.found;
    // Marked before it is answered: the posted press may still be waiting when the timer fires
    // again, and the same window must not use up a second answer.
    answered_.push_back(modal);
    if (answers_.empty()) {
        unexpected_.push_back(IsOpenDialog(modal) ? "the Open dialog"
                                                  : WindowText(modal) + ": " + WindowText(GetDlgItem(modal, 0xFFFF)));
        Press(modal, IDCANCEL);
        return;
    }
    // Taken off the queue before it runs, so a poll nested in the answer gets the next one.
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(modal);
}

bool IsOpenDialog(HWND modal)
{
    return FileNameField(modal) != nullptr;
}

// The name field may be a combo box or a plain edit field, so the second is tried when the first
// is absent.
HWND FileNameField(HWND dialog)
{
    if (HWND combo = GetDlgItem(dialog, cmb13))
        return combo;
    return GetDlgItem(dialog, edt1);
}

ModalAnswerer::Answer TypeFileName(const std::filesystem::path &path, std::function<void()> afterwards)
{
    return [path, afterwards](HWND modal) {
        HWND field = FileNameField(modal);
        if (!field) {
            Press(modal, IDCANCEL);
            ADD_FAILURE() << "expected the Open dialog, got " << WindowText(modal);
            return;
        }
        SetWindowTextW(field, path.wstring().c_str());
        Press(modal, IDOK);
        // The press is only posted, so this runs before the dialog has handled it.
        if (afterwards)
            afterwards();
    };
}

ModalAnswerer::Answer CancelDialog()
{
    return [](HWND modal) {
        Press(modal, IDCANCEL);
        if (!IsOpenDialog(modal))
            ADD_FAILURE() << "expected the Open dialog, got " << WindowText(modal);
    };
}

namespace {

// Hidden children are passed over, so the button count is what the user can see.
BOOL CALLBACK NoteBoxChild(HWND child, LPARAM parameter)
{
    auto *seen = reinterpret_cast<BoxSeen *>(parameter);
    if (!IsWindowVisible(child))
        return TRUE;
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    const std::wstring name(className);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (name == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        if (auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)))
            seen->icon = icon;
    } else if (name == L"Button") {
        ++seen->buttons;
        seen->okButton = seen->okButton || GetDlgCtrlID(child) == IDOK;
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            seen->defaultButton = GetDlgCtrlID(child);
    }
    return TRUE;
}

} // namespace

// The answer keeps a reference to seen, which must live until the answer has run.
ModalAnswerer::Answer AnswerBox(BoxSeen &seen, int id)
{
    return [&seen, id](HWND modal) {
        if (IsOpenDialog(modal)) {
            Press(modal, IDCANCEL);
            ADD_FAILURE() << "expected a message box, not the Open dialog";
            return;
        }
        seen.shown = true;
        seen.title = WindowText(modal);
        seen.text = WindowText(GetDlgItem(modal, 0xFFFF));
        EnumChildWindows(modal, &NoteBoxChild, reinterpret_cast<LPARAM>(&seen));
        Press(modal, id);
    };
}

ModalAnswerer::Answer PressOk(BoxSeen &seen)
{
    return AnswerBox(seen, IDOK);
}

HICON QuestionIcon()
{
    return LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_QUESTION));
}

HICON ErrorIcon()
{
    return LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_ERROR));
}

std::string SystemText(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring text(buffer, length);
    LocalFree(buffer);
    // Strips the line break and period that system messages end in: "Access is denied.\r\n"
    // becomes "Access is denied".
    while (!text.empty()
           && (text.back() == L' ' || text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.'))
        text.pop_back();
    return Narrow(text);
}

TestFolder::TestFolder()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (unsigned attempt = GetTickCount();; ++attempt) {
        path_ = base / ("vb-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt));
        // create_directory returns false for a folder that already exists, and then the next
        // number is tried.
        if (std::filesystem::create_directory(path_))
            return;
    }
}

TestFolder::~TestFolder()
{
    std::error_code ignored;
    // Read-only files would make remove_all fail, so their attributes are reset first.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a failed write that the stream's destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + PathText(path));
}

std::string ReadBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<unreadable>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PathText(const std::filesystem::path &path)
{
    return Narrow(path.wstring());
}

// The condition is tested before the clock, so it is checked at least once even with a zero
// timeout. A wait lasts at most about 10 milliseconds, so a condition that changes without a
// message is noticed too.
bool WaitFor(const std::function<bool()> &condition, DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpPendingMessages();
    }
    return true;
}
