#pragma once

#include "LineList.h"

#include <windows.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// The title the tests give the application, so that captions can be told from it.
inline const std::string kTestTitle = "vb test title";

// The whole text of a line buffer as UTF-8, for comparisons that print well.
std::string TextOf(const LineList &lines);

// A window's own text, as UTF-8.
std::string WindowText(HWND window);

// Answers the modal dialogs and boxes that come up, one answer each in their order, from a
// timer that keeps firing inside their message loops. A modal window that comes when no
// answer is left is noted and cancelled, so that a test fails instead of waiting forever.
class ModalAnswerer
{
public:
    using Answer = std::function<void(HWND modal)>;

    ModalAnswerer(std::initializer_list<Answer> answers);
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer &) = delete;
    ModalAnswerer &operator=(const ModalAnswerer &) = delete;

    bool allAnswered() const { return answers_.empty(); }
    const std::vector<std::string> &unexpected() const { return unexpected_; }

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    void poll();

    static ModalAnswerer *current_;
    UINT_PTR timer_ = 0;
    std::deque<Answer> answers_;
    std::vector<std::string> unexpected_;
    std::vector<HWND> answered_;
};

// Whether a modal window is the Open dialog, and its file name field.
bool IsOpenDialog(HWND modal);
HWND FileNameField(HWND dialog);

// Types the path into the Open dialog and presses Open; then calls afterwards, if given,
// while the dialog is closing.
ModalAnswerer::Answer TypeFileName(const std::filesystem::path &path, std::function<void()> afterwards = {});
ModalAnswerer::Answer CancelDialog();

struct BoxSeen
{
    bool shown = false;
    std::string title;
    std::string text;
    HICON icon = nullptr;
    int buttons = 0;
    bool okButton = false;
    // The id of the default button.
    int defaultButton = 0;
};

// Notes what the message box shows and presses its OK button.
ModalAnswerer::Answer PressOk(BoxSeen &seen);
// Notes what the message box shows and sends it the command of the button id; IDCANCEL is
// what Esc sends.
ModalAnswerer::Answer AnswerBox(BoxSeen &seen, int id);

// The system's question icon, as a box with MB_ICONQUESTION shows it.
HICON QuestionIcon();

// The system's error icon, as a box with MB_ICONERROR shows it.
HICON ErrorIcon();

// The system's text for an error code, as the run's messages end with it.
std::string SystemText(DWORD error);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    std::filesystem::path file(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path &path, const std::string &bytes);
std::string ReadBytes(const std::filesystem::path &path);

// The path as UTF-8, as the program holds paths.
std::string PathText(const std::filesystem::path &path);

// Processes pending messages until the condition holds, for at most the given time.
bool WaitFor(const std::function<bool()> &condition, DWORD milliseconds = 5000);
