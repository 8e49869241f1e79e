#pragma once

#include "FormDescription.h"
#include "Handles.h"

#include <string>

// Where a control is created: its form, its place there, and the id that comes back with its
// notifications. The one shape every control's constructor takes; what a control shows of its
// own comes beside it (a button's caption).
struct ControlCreateArgs
{
    HWND parent = nullptr;
    FormRect bounds{};
    int id = 0;
};

// What a window is created with: its class, styles and text, and where it goes (a form has no
// parent and no id).
struct WindowCreateArgs
{
    const wchar_t *className = nullptr;
    DWORD exStyle = 0;
    DWORD style = 0;
    std::wstring text;
    ControlCreateArgs place{};
};

// A control or a form: one window, destroyed with its object. A window of one of our own
// classes gets its messages in HandleMessage; an exception that leaves it is shown in the
// application's error box and the program goes on, as after any event handler.
class Window
{
public:
    virtual ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    HWND Handle() const { return handle_.get(); }

    // The object of a window of one of our classes, or null.
    static Window *FromHandle(HWND window);

    // A notification (WM_COMMAND) this control sent to its form.
    virtual void Notify(WORD code) { (void)code; }

    std::wstring Text() const;
    void SetText(const std::wstring &text);
    void SetEnabled(bool enabled);

protected:
    Window() = default;

    // Creates the window. For a class registered with RegisterOwnClass its messages come to
    // HandleMessage from the start; the system's classes keep their own procedures.
    void Create(const WindowCreateArgs &args);

    // Registers a class of ours once per process.
    static void RegisterOwnClass(const wchar_t *className, UINT style, HBRUSH background, HICON icon);

    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UniqueWindow handle_;
};
