#include "Main.h"

#include "Dialogs.h"
#include "MainDescription.h"
#include "TApplication.h"
#include "TButton.h"
#include "TGauge.h"
#include "TMemo.h"
#include "TOpenDialog.h"
#include "Win32Text.h"

#include <stdexcept>
#include <string>

TMainForm *MainForm = nullptr;

TMainForm::TMainForm() : TForm(kMainFormDescription)
{
    // The controls in the order of the form file, which is the order they are created in.
    int id = 0;
    for (const ControlDescription &control : Description().controls) {
        const FormRect r = Bounds(control);
        ++id;
        if (control.name == "Gauge1") {
            gauge_ = std::make_unique<TGauge>(Handle(), r.left, r.top, r.width, r.height, id);
            Gauge1 = gauge_.get();
            AddControl(*Gauge1, control.tabOrder);
        } else if (control.name == "Button1") {
            button_ = std::make_unique<TButton>(Handle(), Widen(control.text), r.left, r.top, r.width, r.height, id);
            Button1 = button_.get();
            Button1->OnClick = [this] { Button1Click(Button1); };
            AddControl(*Button1, control.tabOrder);
        } else if (control.name == "Memo1") {
            memo_ = std::make_unique<TMemo>(Handle(), r.left, r.top, r.width, r.height, id);
            Memo1 = memo_.get();
            const std::wstring lines = Widen(control.text);
            Memo1->setLinesText(std::u16string(lines.begin(), lines.end()));
            AddControl(*Memo1, control.tabOrder);
        } else {
            throw std::logic_error("Main.ui holds a control this form does not know: " + std::string(control.name));
        }
    }
    if (!Gauge1 || !Button1 || !Memo1)
        throw std::logic_error("Main.ui lacks a control of the form");
    openDialog_ = std::make_unique<TOpenDialog>(Handle());
    OpenDialog1 = openDialog_.get();
}

TMainForm::~TMainForm() = default;

void TMainForm::Button1Click([[maybe_unused]] Window *Sender)
{
    logic_.Button1Click();
}

// A run is not stopped by closing: the window stays until the run has saved its file, and
// the program then ends.
bool TMainForm::CloseQuery()
{
    return logic_.CloseQuery();
}

// Maximising brings the memo into view.
void TMainForm::Resized()
{
    if (Memo1)
        Memo1->viewChanged();
}

bool TMainForm::ExecuteOpenDialog()
{
    return OpenDialog1->execute();
}

std::string TMainForm::ChosenFileName() const
{
    return OpenDialog1->fileName();
}

void TMainForm::ShowMessage(const std::string &text)
{
    showMessage(text);
}

void TMainForm::SetButtonEnabled(bool enabled)
{
    Button1->SetEnabled(enabled);
}

bool TMainForm::ButtonHasFocus() const
{
    return GetFocus() == Button1->Handle();
}

// A disabled button loses the focus to nothing, or to the memo; it comes back with the
// button.
void TMainForm::ReturnFocusToButton()
{
    HWND focus = GetFocus();
    if (!focus || focus == Memo1->Handle() || focus == Handle())
        SetFocus(Button1->Handle());
}

void TMainForm::BeginMemoRun()
{
    Memo1->beginRun();
}

void TMainForm::EndMemoRun()
{
    Memo1->endRun();
}

LineBuffer &TMainForm::MemoLines()
{
    return Memo1->lines();
}

ProgressGauge &TMainForm::Gauge()
{
    return *Gauge1;
}

void TMainForm::TerminateApplication()
{
    if (TApplication *application = TApplication::instance())
        application->terminate();
}
