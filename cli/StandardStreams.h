#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Copies all of standard input, byte for byte, into a new file at path, calling read with
// the bytes so far after each piece. Throws "Stream read error" when reading fails, and the create or write
// error of the new file. On Windows the file is marked for deletion until the whole input is
// in it, so that a run killed or failing meanwhile leaves nothing.
void CopyStandardInputTo(const std::string &path, const std::function<void(std::size_t)> &read);

// Copies the file's bytes to standard output as they are. Throws "Stream write error" when writing
// stops short (a closed pipe, a full disk). On Windows the file is deleted with the handle
// that reads it, as soon as it is open: once copied, or when the run ends otherwise.
void CopyFileToStandardOutput(const std::string &path);

// Writes UTF-8 text to standard output whole; false when it stopped short. A Windows
// console gets it as UTF-16, anything else as the bytes.
bool WriteStandardOutput(std::string_view text);

// Writes UTF-8 text to standard error whole, as far as it takes it; the same encoding rule.
void WriteStandardError(std::string_view text);

// A closed pipe on standard output or standard error shows as a failed write instead of
// killing the program before it can say so, clean up, or finish the file it converts.
void IgnoreBrokenPipe();
