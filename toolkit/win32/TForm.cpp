/*
 * Builds a top-level window from a form description and gives it dialog manners: scaled layout,
 * Tab order, Enter on the focused button and a remembered focus. The constructor settles the font
 * and its height first, because Bounds scales by that height and AddControl hands out that font.
 * From then on HandleMessage routes notifications to the control that sent them and turns closing,
 * resizing and drops into CloseQuery, Resized and FilesDropped.
 */
#include "TForm.h"

#include "FormScaling.h"
#include "TApplication.h"
#include "Win32Text.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Without WS_THICKFRAME the border cannot be dragged, but maximizing still changes the size.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;

int ScreenDotsPerInch()
{
    const WindowDC screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

int TextHeightOf(HFONT font)
{
    const WindowDC screen(nullptr);
    const Selection selected(screen.get(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.get(), &metrics);
    return metrics.tmHeight;
}

} // namespace

TForm::TForm(const FormDescription &description) : description_(description)
{
    const std::wstring className = Widen(description.className);
    RegisterOwnClass(className.c_str(), 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                     LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)));

    const int pixels = FormScaling::FontPixelSize(description.fontPointSize, ScreenDotsPerInch());
    // A negative height asks for character height without internal leading. The system may
    // substitute another font, so the text height is measured afterwards from the one created.
    font_.reset(CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            Widen(description.fontFamily).c_str()));
    if (!font_)
        throw std::runtime_error("Cannot create the form's font");
    textHeight_ = TextHeightOf(font_.get());
    const FormSize clientSize = FormScaling::ToTextHeight(description.clientSize, textHeight_);

    // Grows the client area to the outer size. With 8-pixel sides, a client width of 400 gives
    // left -8 and right 408, so the window is 416 wide.
    RECT frame{0, 0, clientSize.width, clientSize.height};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    Create({.className = className.c_str(),
            .exStyle = kExStyle,
            .style = kStyle,
            .text = Widen(description.caption),
            .place = {.parent = nullptr,
                      .bounds = {CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top},
                      .id = 0}});
}

TForm *TForm::FromHandle(HWND window)
{
    // Yields null for a window that is not a form, which is how the application's dispatch tells
    // forms apart.
    return dynamic_cast<TForm *>(Window::FromHandle(window));
}

FormRect TForm::Bounds(const ControlDescription &control) const
{
    return FormScaling::ToTextHeight(control.bounds, textHeight_);
}

void TForm::Close()
{
    // Sent as a message so that CloseQuery is asked just as when the user closes the window.
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TForm::AcceptFiles()
{
    DragAcceptFiles(Handle(), TRUE);
}

namespace {

// The paths a drop holds; the drop's memory is given back however the reading ends.
std::vector<std::string> DroppedPaths(HDROP drop)
{
    const UniqueDrop finish(drop);
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length excludes the terminating null: a path of 8 characters needs a buffer of 9,
        // and the resize then cuts it back to 8.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
        if (!path.empty())
            paths.push_back(Narrow(path));
    }
    return paths;
}

} // namespace

void TForm::AddControl(Window &control, int tabOrder)
{
    // The control only borrows the font; the form keeps ownership, so font_ must last as long as
    // the controls use it.
    SendMessageW(control.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // Only the address is kept, so the control must neither move nor be destroyed while the form
    // still uses it.
    controls_.push_back({&control, tabOrder});
    arrangeTabOrder();
}

// Tab follows the order of the child windows: the tab stops go to the top, in their order.
void TForm::arrangeTabOrder()
{
    std::vector<Member> stops;
    std::copy_if(controls_.begin(), controls_.end(), std::back_inserter(stops),
                 [](const Member &member) { return member.tabOrder >= 0; });
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Member &a, const Member &b) { return a.tabOrder < b.tabOrder; });
    // Each stop is placed behind the one before. Controls added with orders 2, 0, -1, 1 end up as
    // 0, 1, 2, with the -1 control below them; equal orders keep the order of adding.
    HWND after = HWND_TOP;
    for (const Member &stop : stops) {
        SetWindowPos(stop.control->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = stop.control->Handle();
    }
    if (!stops.empty() && !lastFocus_)
        lastFocus_ = stops.front().control->Handle();
}

void TForm::restoreFocus()
{
    // The remembered control may have been destroyed or disabled since; the focus then stays where
    // it is.
    if (lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_))
        SetFocus(lastFocus_);
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        // Commands that come from no control carry a null handle and are dropped.
        const auto sender = reinterpret_cast<HWND>(lParam);
        for (const Member &member : controls_) {
            if (member.control->Handle() == sender && sender) {
                member.control->Notify(HIWORD(wParam));
                return 0;
            }
        }
        return 0;
    }
    // IsDialogMessageW asks this on Enter and clicks the button by the id returned, so ids must be
    // distinct within a form.
    case DM_GETDEFID: {
        // Enter presses the push button that has the focus, as in a dialog.
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus) && IsWindowEnabled(focus)
            && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
        return 0;
    }
    case WM_CLOSE:
        // Closing the main form ends the message loop and leaves its window to the destructor;
        // another form is merely hidden and can be shown again.
        if (CloseQuery()) {
            if (main_ && TApplication::instance())
                TApplication::instance()->terminate();
            else
                ShowWindow(Handle(), SW_HIDE);
        }
        return 0;
    case WM_SIZE:
        Resized();
        return 0;
    case WM_DROPFILES:
        FilesDropped(DroppedPaths(reinterpret_cast<HDROP>(wParam)));
        return 0;
    // Returns without the default handling, which would put the focus on the form itself instead
    // of the remembered control.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                lastFocus_ = focus;
        } else {
            restoreFocus();
        }
        return 0;
    case WM_SETFOCUS:
        restoreFocus();
        return 0;
    default:
        return Window::HandleMessage(message, wParam, lParam);
    }
}
