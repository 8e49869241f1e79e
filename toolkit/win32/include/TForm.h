#pragma once

#include "FormDescription.h"
#include "Window.h"

#include <string>
#include <vector>

// A top-level window built from its form description: caption, client size and font, scaled
// as FormScaling says for the screen it opens on. A fixed frame with the system menu and the
// minimise and maximise buttons; the controls are reached with Tab in their tab order, and
// the focus comes back to the control that last had it whenever the form is activated.
class TForm : public Window
{
public:
    explicit TForm(const FormDescription &description);

    // The form that owns a top-level window, or null.
    static TForm *FromHandle(HWND window);

    const FormDescription &Description() const { return description_; }
    // A control's place and size on this screen.
    FormRect Bounds(const ControlDescription &control) const;

    // Asks the form to close, as its close button does.
    void Close();

    // The main form ends the program when it closes; another form only hides.
    void SetMainForm(bool main) { main_ = main; }

protected:
    // Controls of the form in the order the Tab key visits them; the first one has the
    // focus at the start. Controls after them keep their order of creation.
    void AddControl(Window &control, int tabOrder);

    // Whether the form may close now.
    virtual bool CloseQuery() { return true; }
    virtual void Resized() {}

    // Files dropped on the form (or on a control of it) from the shell come to FilesDropped,
    // as paths in UTF-8, once AcceptFiles has been called.
    void AcceptFiles();
    virtual void FilesDropped(const std::vector<std::string> &paths) { (void)paths; }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void arrangeTabOrder();
    void restoreFocus();

    const FormDescription &description_;
    UniqueGdiObject<HFONT> font_;
    int textHeight_ = 0;
    struct Member
    {
        Window *control;
        int tabOrder;
    };
    std::vector<Member> controls_;
    HWND lastFocus_ = nullptr;
    bool main_ = false;
};
