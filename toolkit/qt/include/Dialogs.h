#pragma once

#include <string>

// A message box without an icon, captioned with the application's title, with one OK
// button, over the active window. UTF-8.
void showMessage(const std::string &text);

// A question box captioned with the application's title, with Yes and No, over the active
// window: No is the default button and Esc answers No. True for Yes. UTF-8.
bool askQuestion(const std::string &text);
