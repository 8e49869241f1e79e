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

struct InputCopy::Holder
{
    Win32Handle file;
};

InputCopy::InputCopy(const std::string &path, const std::function<void(std::size_t)> &read)
    : path_(path), holder_(std::make_unique<Holder>())
{
    // Deleted by the system when this handle closes, however the program ends, and shared
    // with every handle the run opens meanwhile (see FileSharing).
    Win32Handle &file = holder_->file;
    file = Win32Handle(::CreateFileW(ApiPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.valid())
        throw CreateError(path, LastErrorText());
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
}

InputCopy::~InputCopy() = default;

FileSharing InputCopy::Sharing() const
{
    return FileSharing::HeldByTheProgram;
}

// Through the handle that holds the file: the run wrote its new content over it.
void InputCopy::CopyToStandardOutput() const
{
    const HANDLE file = holder_->file.get();
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        throw ReadError();
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    RawBuffer<char> piece;
    piece.resize(kPieceBytes);
    for (;;) {
        StopIfInterrupted();
        DWORD got = 0;
        if (!::ReadFile(file, piece.data(), kPieceBytes, &got, nullptr))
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

void IgnoreWriteSignals()
{
    // Windows has no such signals: a write to a closed pipe or past a limit fails, and is
    // reported.
}
