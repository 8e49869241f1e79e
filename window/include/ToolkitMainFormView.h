#pragma once

#include "MainFormLogic.h"

class TMainForm;

// MainFormLogic's view of the form, on the platform's toolkit: TMainForm's controls and the
// application's services. Written once: each toolkit gives the form's controls the same names
// and the same interface, which ControlConcepts.h states and this view's code checks.
class ToolkitMainFormView final : public MainFormView
{
public:
    explicit ToolkitMainFormView(TMainForm &form) : form_(form) {}

    bool ExecuteOpenDialog() override;
    std::string ChosenFileName() const override;
    void ChooseFileName(const std::string &name) override;
    void ShowMessage(const std::string &text) override;
    bool AskQuestion(const std::string &text) override;
    void ShowCurrentException() override;
    void SetButtonEnabled(bool enabled) override;
    bool ButtonHasFocus() const override;
    void ReturnFocusToButton() override;
    void BeginMemoRun() override;
    void EndMemoRun() override;
    LineList &MemoLines() override;
    ProgressGauge &Gauge() override;
    Pump EventPump() override;
    void TerminateApplication() override;

private:
    TMainForm &form_;
};
