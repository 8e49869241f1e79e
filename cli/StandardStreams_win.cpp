#include "StandardStreams.h"

#include "Exception.h"
#include "InterruptCleanup.h"
#include "RawBuffer.h"
#include "Win32Handle.h"
#include "Win32Text.h"

#include <climits>
#include <windows.h>

namespace {

constexpr DWORD kPieceBytes = DWORD(1) << 20;

// The handles are the process's own, read and written through the system and never through
// the C library's streams: bytes pass as they are, with no text mode's CR LF in them.
bool WriteAll(HANDLE handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD count = bytes.size() < kPieceBytes ? static_cast<DWORD>(bytes.size()) : kPieceBytes;
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), count, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Text for a person: a console takes UTF-16, whatever its code page; a pipe or a file gets
// the UTF-8 bytes.
bool WriteText(DWORD stream, std::string_view text)
{
    const HANDLE handle = ::GetStdHandle(stream);
    DWORD mode = 0;
    if (!::GetConsoleMode(handle, &mode))
        return WriteAll(handle, text);
    std::wstring_view wide;
    const std::wstring units = Widen(text);
    for (wide = units; !wide.empty();) {
        const DWORD count = wide.size() < 8192 ? static_cast<DWORD>(wide.size()) : 8192;
        DWORD written = 0;
        if (!::WriteConsoleW(handle, wide.data(), count, &written, nullptr) || written == 0)
            return false;
        wide.remove_prefix(written);
    }
    return true;
}

} // namespace

void CopyStandardInputTo(const std::string &path, const std::function<void(std::size_t)> &read)
{
    const std::wstring name = ApiPath(path);
    Win32Handle file(
        ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw CreateError(path, LastErrorText());
    // Marked for deletion while the input comes, however long that takes: a run killed
    // meanwhile leaves nothing. A file the system would not delete is not kept.
    if (!MarkForDeletion(file.get(), true)) {
        const std::string reason = LastErrorText();
        file.close();
        ::DeleteFileW(name.c_str());
        throw CreateError(path, reason);
    }
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    RawBuffer<char> piece;
    piece.resize(kPieceBytes);
    std::size_t total = 0;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(input, piece.data(), kPieceBytes, &got, nullptr)) {
            // The writer of a pipe has closed it: the input's end.
            if (::GetLastError() == ERROR_BROKEN_PIPE)
                break;
            StopIfInterrupted();
            throw ReadError();
        }
        if (got == 0)
            break;
        if (!WriteAll(file.get(), std::string_view(piece.data(), got)))
            throw WriteError();
        total += got;
        if (read)
            read(total);
    }
    // The whole input is there: the conversion opens the file by its name, which a file
    // marked for deletion refuses.
    if (!MarkForDeletion(file.get(), false) || !file.close())
        throw WriteError();
}

void CopyFileToStandardOutput(const std::string &path)
{
    // Deleted by the system when its handle closes: once copied, or when the run is killed
    // while the reader of standard output takes its time.
    const Win32Handle file(::CreateFileW(ApiPath(path).c_str(), GENERIC_READ | DELETE,
                                         FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.valid())
        throw OpenError(path, LastErrorText());
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    RawBuffer<char> piece;
    piece.resize(kPieceBytes);
    for (;;) {
        StopIfInterrupted();
        DWORD got = 0;
        if (!::ReadFile(file.get(), piece.data(), kPieceBytes, &got, nullptr))
            throw ReadError();
        if (got == 0)
            break;
        if (!WriteAll(output, std::string_view(piece.data(), got))) {
            StopIfInterrupted();
            throw WriteError();
        }
    }
}

bool WriteStandardOutput(std::string_view text)
{
    return WriteText(STD_OUTPUT_HANDLE, text);
}

void WriteStandardError(std::string_view text)
{
    WriteText(STD_ERROR_HANDLE, text);
}

void IgnoreBrokenPipe()
{
    // Windows has no such signal: a write to a closed pipe fails, and is reported.
}
