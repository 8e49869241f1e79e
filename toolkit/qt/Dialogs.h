#pragma once

#include <QString>

// A message box without an icon, captioned with the application's title, with one OK
// button, over the active window.
void showMessage(const QString &text);
