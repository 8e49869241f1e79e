#pragma once

#include <string>

// A message box without an icon, captioned with the application's title, with one OK
// button, over the active window. UTF-8.
void showMessage(const std::string &text);
