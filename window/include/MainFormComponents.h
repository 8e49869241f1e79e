#pragma once

class TButton;
class TGauge;
class TMemo;
class TOpenDialog;

// The main form's components by the names of its form file, the same on every toolkit: each
// toolkit's TMainForm sets them as it builds itself, and ToolkitMainFormView reaches them by
// these names. The form owns them.
struct MainFormComponents
{
    TButton *Button1 = nullptr;
    TGauge *Gauge1 = nullptr;
    TOpenDialog *OpenDialog1 = nullptr;
    TMemo *Memo1 = nullptr;
};
