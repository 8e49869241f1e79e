#pragma once

#include <string>

// How a report line writes a byte it may not show as it is, in each system's way.

// Whether c starts an escape, and so must be escaped itself for each escape to read one way.
bool IsEscapeLead(char c);

// Appends the escape of byte: a control character, a C1 byte, or the escape's lead.
void AppendEscape(std::string &line, unsigned char byte);
