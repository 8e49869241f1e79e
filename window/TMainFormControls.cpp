/*
 * Passes each request of the main form's logic on to the form's controls, its dialogs or the
 * application, with no decisions of its own. The form's component pointers are used unchecked, so
 * the form must have set them before the first call.
 */
#include "TMainFormControls.h"

#include "Dialogs.h"
#include "Main.h"
#include "MessagePump.h"
#include "TApplication.h"
#include "TButton.h"
#include "TGauge.h"
#include "TMemo.h"
#include "TOpenDialog.h"

bool TMainFormControls::ExecuteOpenDialog()
{
    return form_.OpenDialog1->execute();
}

std::string TMainFormControls::ChosenFileName() const
{
    return form_.OpenDialog1->encodedFileName();
}

void TMainFormControls::ShowMessage(const std::string &text)
{
    showMessage(text);
}

bool TMainFormControls::AskQuestion(const std::string &text)
{
    return askQuestion(text);
}

void TMainFormControls::SetButtonEnabled(bool enabled)
{
    form_.Button1->setEnabled(enabled);
}

// To be asked before SetButtonEnabled(false): disabling the focused button moves the focus away,
// and the answer would then be false.
bool TMainFormControls::ButtonHasFocus() const
{
    return form_.Button1->holdsFocus();
}

void TMainFormControls::ReturnFocusToButton()
{
    form_.Button1->regainFocus();
}

void TMainFormControls::BeginMemoRun()
{
    form_.Memo1->beginRun();
}

void TMainFormControls::EndMemoRun()
{
    form_.Memo1->endRun();
}

LineList &TMainFormControls::MemoLines()
{
    return form_.Memo1->lines();
}

ProgressGauge &TMainFormControls::Gauge()
{
    return *form_.Gauge1;
}

std::function<void()> TMainFormControls::Pump()
{
    return MessagePump();
}

void TMainFormControls::TerminateApplication()
{
    // Without an application object the request is dropped.
    if (TApplication *application = TApplication::instance())
        application->terminate();
}
