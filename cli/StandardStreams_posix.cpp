/*
 * Moves bytes between the standard streams and a file through bare descriptors, in pieces of up to
 * 1 MiB. The constructor of InputCopy drains standard input into a new file and closes it, so that
 * a run can work on it by its path; CopyToStandardOutput opens that path afresh. ReadSome and
 * WriteAll deal with interrupted calls and short writes, and leave it to their callers to report
 * errors.
 */
#include "StandardStreams.h"

#include "Exception.h"
#include "FileDescriptor.h"
#include "RawBuffer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

// Reads what is there, up to count bytes; 0 at the end; -1 on an error.
ssize_t ReadSome(int fd, char *target, std::size_t count)
{
    ssize_t got;
    // EINTR means a signal came before any byte was read, so asking again loses nothing.
    do
        got = ::read(fd, target, count);
    while (got < 0 && errno == EINTR);
    return got;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // A pipe may take only a part: when 4 of 10 bytes are written, the next turn offers the
        // other 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

InputCopy::InputCopy(const std::string &path, const std::function<void(std::size_t)> &read) : path_(path)
{
    // O_EXCL refuses a name already taken, even by a symbolic link, and 0600 keeps other users
    // out.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.get() < 0)
        throw CreateError(path, SystemErrorText(errno));
    RawBuffer<char> piece;
    piece.resize(kPieceBytes);
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = ReadSome(STDIN_FILENO, piece.data(), piece.size());
        if (got < 0)
            throw ReadError();
        if (got == 0)
            break;
        if (!WriteAll(file.get(), std::string_view(piece.data(), static_cast<std::size_t>(got))))
            throw WriteError();
        total += static_cast<std::size_t>(got);
        if (read)
            read(total);
    }
    // Some file systems report a failed write only at the close, so its result counts too.
    if (!file.close())
        throw WriteError();
}

// No handle holds the file: the run replaces it as any other, and the caller removes it.
struct InputCopy::Holder
{};

InputCopy::~InputCopy() = default;

FileSharing InputCopy::Sharing() const
{
    return FileSharing::Guarded;
}

// By its name: the run put a new file in the copy's place.
void InputCopy::CopyToStandardOutput() const
{
    FileDescriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throw OpenError(path_, SystemErrorText(errno));
    RawBuffer<char> piece;
    piece.resize(kPieceBytes);
    for (;;) {
        const ssize_t got = ReadSome(file.get(), piece.data(), piece.size());
        if (got < 0)
            throw ReadError();
        if (got == 0)
            break;
        if (!WriteAll(STDOUT_FILENO, std::string_view(piece.data(), static_cast<std::size_t>(got))))
            throw WriteError();
    }
}

bool WriteStandardOutput(std::string_view text)
{
    return WriteAll(STDOUT_FILENO, text);
}

void WriteStandardError(std::string_view text)
{
    WriteAll(STDERR_FILENO, text);
}

void IgnoreWriteSignals()
{
    // With both signals ignored, write fails with EPIPE or EFBIG, which WriteAll returns as false.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
