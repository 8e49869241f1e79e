#pragma once

#include "FormDescription.h"
#include "MemoLines.h"
#include "Window.h"

// A multi-line edit control of the system's own, without word wrap and with both scroll
// bars, whose lines are a LineList, the buffer a conversion run works on; MemoLines says when
// the control's text is built from them. Out of view the control is filled when it comes into
// view or gets the focus; a control that has the focus always holds its text.
class TMemo : public Window, public MemoLines
{
public:
    explicit TMemo(const ControlCreateArgs &args);

    // Whether any part of the control can be seen in its window.
    bool inView() const;
    // To be called when the window's size or state changed: fills the control if it has come
    // into view.
    void viewChanged();

    void Notify(WORD code) override;

private:
    std::u16string ControlText() const override;
    void SetControlText(std::u16string_view text) override;
    bool ControlEmpty() const override;
    void SetControlReadOnly(bool readOnly) override;
    // A control with the focus takes what is typed next, in view or not.
    bool TextNeeded() const override { return inView() || GetFocus() == Handle(); }
    void ShowChangedLines() override { ShowLines(); }
};
