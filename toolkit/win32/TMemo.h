#pragma once

#include "LineList.h"
#include "Window.h"

// A multi-line edit control of the system's own, without word wrap and with both scroll
// bars, whose lines are a LineList, the buffer a conversion run works on. The control's
// text is only a view of those lines, and it is built only while the control is in view:
// a run over millions of lines must not pay for a text that nobody sees. Out of view the
// control is left empty and stale, and is filled when it comes into view or gets the focus;
// a control that has the focus always holds its text.
class TMemo : public Window
{
public:
    TMemo(HWND parent, int left, int top, int width, int height, int id);

    // The lines as a run sees them, with any edits made in the control taken over first.
    LineList &lines();

    std::u16string linesText() const { return lines_.Text(); }
    void setLinesText(std::u16string_view text);

    // A run changes the lines behind the control's back; meanwhile the control is read-only
    // and shows what it showed before. Afterwards it shows the new lines if it is in view;
    // otherwise it drops its text.
    void beginRun();
    void endRun();
    bool readOnly() const;

    // Whether any part of the control can be seen in its window.
    bool inView() const;
    // To be called when the window's size or state changed: fills the control if it has come
    // into view.
    void viewChanged();

    void Notify(WORD code) override;

private:
    void linesChanged();
    void showLines();

    LineList lines_;
    bool stale_ = true;
    bool running_ = false;
    bool filling_ = false;
    bool edited_ = false;
};
