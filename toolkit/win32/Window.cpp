/*
 * Ties a C++ object to a Win32 window, so that messages reach the object's virtual HandleMessage.
 * Create passes the object's address to the system, WindowProc stores it in the window's user data
 * at WM_NCCREATE, and later messages look it up there. Windows of system classes such as EDIT keep
 * their own procedure, so Create takes their handle only after creation.
 */
#include "Window.h"

#include "TApplication.h"

#include <stdexcept>

Window::~Window()
{
    // The messages of the destruction find no object any more.
    if (handle_)
        SetWindowLongPtrW(handle_.get(), GWLP_USERDATA, 0);
}

void Window::Create(const WindowCreateArgs &args)
{
    const ControlCreateArgs &place = args.place;
    // For a child window the menu parameter carries the control id instead.
    HMENU menu = place.parent ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)) : nullptr;
    const FormRect &r = place.bounds;
    HWND window = CreateWindowExW(args.exStyle, args.className, args.text.c_str(), args.style, r.left, r.top, r.width,
                                  r.height, place.parent, menu, GetModuleHandleW(nullptr), this);
    if (!window) {
        // The system destroyed what it had begun.
        (void)handle_.release();
        throw std::runtime_error("Cannot create a window");
    }
    // A class of ours has already taken its handle in WM_NCCREATE.
    if (handle_.get() != window)
        handle_.reset(window);
}

void Window::RegisterOwnClass(const wchar_t *className, UINT style, HBRUSH background, HICON icon)
{
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    // The class is registered once per module; later windows of the same class reuse it.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), className, &known))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = &Window::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass))
        throw std::runtime_error("Cannot register a window class");
}

Window *Window::FromHandle(HWND window)
{
    // User data is read as an object only if the window runs our procedure; elsewhere it could
    // hold anything. Wrapped system controls therefore give null as well.
    if (!window || GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Window::WindowProc))
        return nullptr;
    return reinterpret_cast<Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

LRESULT CALLBACK Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<Window *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // HandleMessage may use Handle() before CreateWindowExW has returned.
        self->handle_.reset(window);
    }
    auto *self = reinterpret_cast<Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // No object is attached before WM_NCCREATE, when WM_GETMINMAXINFO can already arrive, or once
    // the destructor has cleared the user data.
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    // Nothing may unwind through the system's code that called us.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        TApplication::ShowCurrentException();
        return 0;
    }
}

std::wstring Window::Text() const
{
    // One extra place holds the terminator that GetWindowTextW writes. The resize then cuts to the
    // count copied: "abc" needs 4 places and ends with length 3.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void Window::SetText(const std::wstring &text)
{
    SetWindowTextW(Handle(), text.c_str());
}

void Window::SetEnabled(bool enabled)
{
    EnableWindow(Handle(), enabled ? TRUE : FALSE);
}
