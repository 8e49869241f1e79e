/*
 * Carries out what MainFormLogic asks for by calling the form's components, the message boxes and
 * the application. Before that, compile-time checks hold the toolkit's classes to the interface
 * these calls rely on, so a toolkit that differs fails to build here. The component pointers are
 * used unchecked and must be set before the first call.
 */
#include "ToolkitMainFormView.h"

#include "ControlConcepts.h"
#include "Dialogs.h"
#include "Main.h"
#include "MessagePump.h"
#include "TApplication.h"
#include "TButton.h"
#include "TGauge.h"
#include "TMemo.h"
#include "TOpenDialog.h"

#include <concepts>
#include <type_traits>

namespace {

// The components TMainForm declares, of the toolkit's controls.
template <class Form>
concept MainFormComponents = requires(Form &form) {
    // The members are pointers, so the pointer is taken off before the class is tested. The inner
    // "requires" makes the concept's result count; without it any well-formed expression would
    // pass, even a false one.
    requires ButtonControl<std::remove_pointer_t<decltype(form.Button1)>>;
    requires GaugeControl<std::remove_pointer_t<decltype(form.Gauge1)>>;
    requires OpenDialogControl<std::remove_pointer_t<decltype(form.OpenDialog1)>>;
    requires MemoControl<std::remove_pointer_t<decltype(form.Memo1)>>;
};

static_assert(MainFormComponents<TMainForm>);
static_assert(ApplicationObject<TApplication>);
// The exact type is compared, so a version taking another string type fails even if a call would
// convert.
static_assert(std::same_as<decltype(&showMessage), void (*)(const std::string &)>);
static_assert(std::same_as<decltype(&askQuestion), bool (*)(const std::string &)>);

} // namespace

bool ToolkitMainFormView::ExecuteOpenDialog()
{
    return form_.OpenDialog1->execute();
}

std::string ToolkitMainFormView::ChosenFileName() const
{
    return form_.OpenDialog1->encodedFileName();
}

// Gives a dropped file the same path as a chosen one: ChosenFileName then returns this name as the
// file functions take it.
void ToolkitMainFormView::ChooseFileName(const std::string &name)
{
    form_.OpenDialog1->setFileName(name);
}

void ToolkitMainFormView::ShowMessage(const std::string &text)
{
    showMessage(text);
}

bool ToolkitMainFormView::AskQuestion(const std::string &text)
{
    return askQuestion(text);
}

// Called from inside a catch block, while the exception is still being handled.
void ToolkitMainFormView::ShowCurrentException()
{
    TApplication::ShowCurrentException();
}

void ToolkitMainFormView::SetButtonEnabled(bool enabled)
{
    form_.Button1->setEnabled(enabled);
}

bool ToolkitMainFormView::ButtonHasFocus() const
{
    return form_.Button1->holdsFocus();
}

void ToolkitMainFormView::ReturnFocusToButton()
{
    form_.Button1->regainFocus();
}

void ToolkitMainFormView::BeginMemoRun()
{
    form_.Memo1->beginRun();
}

void ToolkitMainFormView::EndMemoRun()
{
    form_.Memo1->endRun();
}

LineList &ToolkitMainFormView::MemoLines()
{
    return form_.Memo1->lines();
}

ProgressGauge &ToolkitMainFormView::Gauge()
{
    return *form_.Gauge1;
}

Pump ToolkitMainFormView::EventPump()
{
    return Pump(MessagePump());
}

void ToolkitMainFormView::TerminateApplication()
{
    if (TApplication *application = TApplication::instance())
        application->terminate();
}
