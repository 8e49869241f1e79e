/*
 * Shows the system's file-open dialog, starting from the stored name and keeping the choice, with
 * UTF-8 outside and UTF-16 inside.
 */
#include "TOpenDialog.h"

#include "Win32Text.h"

#include <commdlg.h>

#include <vector>

namespace {

// Room for the longest path the system takes.
constexpr DWORD kNameCapacity = 32768;

} // namespace

bool TOpenDialog::execute()
{
    std::vector<wchar_t> name(kNameCapacity, L'\0');
    // Copies at most 32767 characters, so the zero-filled buffer stays terminated.
    fileName_.copy(name.data(), name.size() - 1);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = kNameCapacity;
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    // False also covers cancelling; the stored name then stays as it was.
    if (!GetOpenFileNameW(&dialog))
        return false;
    fileName_ = name.data();
    return true;
}

std::string TOpenDialog::fileName() const
{
    return Narrow(fileName_);
}

void TOpenDialog::setFileName(const std::string &name)
{
    fileName_ = Widen(name);
}
