#include "Main.h"

#include "MainDescription.h"
#include "TButton.h"
#include "TGauge.h"
#include "TMemo.h"
#include "TOpenDialog.h"
#include "Win32Text.h"

#include <stdexcept>
#include <string>
#include <vector>

TMainForm *MainForm = nullptr;

TMainForm::TMainForm() : TForm(kMainFormDescription)
{
    // The controls in the order of the form file, which is the order they are created in.
    int id = 0;
    for (const ControlDescription &control : Description().controls) {
        const ControlCreateArgs place{.parent = Handle(), .bounds = Bounds(control), .id = ++id};
        if (control.name == "Gauge1") {
            gauge_ = std::make_unique<TGauge>(place);
            Gauge1 = gauge_.get();
            AddControl(*Gauge1, control.tabOrder);
        } else if (control.name == "Button1") {
            button_ = std::make_unique<TButton>(place, control.text);
            Button1 = button_.get();
            Button1->OnClick = [this] { Button1Click(Button1); };
            AddControl(*Button1, control.tabOrder);
        } else if (control.name == "Memo1") {
            memo_ = std::make_unique<TMemo>(place);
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
    AcceptFiles();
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

// The shell hands over paths alone: what is no file among them is a folder.
void TMainForm::FilesDropped(const std::vector<std::string> &paths)
{
    std::vector<DroppedItem> items;
    for (const std::string &path : paths)
        items.push_back({path, path});
    logic_.FilesDropped(items);
}
