#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <windows.h>

class HeldTarget;
class TemporaryFile;

// Bytes written at a time over a file saved in place.
inline constexpr DWORD kCopyPieceBytes = DWORD(1) << 20;

// Writes all of bytes at the file's position; false with the system's error set where it cannot.
bool WriteAll(HANDLE file, std::string_view bytes);

// Writes the pieces next() gives over the held target, up to an empty one, total bytes in
// all, once the disk has room for them.
void OverwriteInPlace(const HeldTarget &target, std::size_t total, const std::function<std::string_view()> &next);

// The content of from written over the held target in place, then from dropped.
void CopyOver(const HeldTarget &target, TemporaryFile &from);
