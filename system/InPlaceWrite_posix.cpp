#include "InPlaceWrite_posix.h"

#include "DeferredSignals.h"
#include "Exception.h"
#include "FirstFailure.h"
#include "SaveRoom_posix.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

bool WriteAllAt(int fd, std::size_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::size_t>(written);
    }
    return true;
}

// Another program is kept out meanwhile where a write lease can be had; every check below
// holds where it cannot. The file is then as it was read, and the new content fits (the size
// limit, the room on the disk, reserved where the file system can), or nothing is touched.
// The signals that would end the program wait until the whole new content is there; a kill
// cannot be held. Another program that appends to, shortens, moves or removes the file
// meanwhile stops the overwrite before the next piece, and before the final truncation
// could cut what it wrote; no piece goes past the size the file had.
void InPlaceWrite::Write(std::size_t total, const std::function<std::string_view(std::size_t)> &at,
                         const Pump &pump)
{
    const int fd = target_.Fd();
    const auto oldSize = static_cast<std::uint64_t>(target_.Status().st_size);
    const DeferredSignals held;
    // One already held: the program is to end, and no overwrite begins.
    if (DeferredSignals::Arrived())
        throw WriteError();
    // A write lease (Linux): while it is held, another program's open of the file, for
    // reading or writing, and its truncate(2) wait until it is let go, or at most
    // /proc/sys/fs/lease-break-time seconds after they asked. The system tells of such a
    // request with a signal; SIGIO by default, which would end the program (and is held back
    // here only to take effect after): SIGURG instead, ignored by default and used by
    // nothing here. None where another descriptor is open on the file, the process neither
    // owns it nor has CAP_LEASE, or the file system has no leases. Taken before the last
    // look at the file: from here on no other program opens it.
    if (leased_ < 0 && ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        leased_ = fd;
    target_.CheckUnchanged();
    if (total > largest_ || (total > oldSize && !RoomFor(fd, total - oldSize)))
        throw WriteError();
    // The file takes its new size at once, so that what another program appends goes past
    // the new content, never under it.
    bool reserved = true;
    if (total > 0 && ::fallocate(fd, 0, 0, static_cast<off_t>(total)) != 0) {
        if (errno != EOPNOTSUPP) {
            giveBackGrowth(oldSize, total);
            throw WriteError();
        }
        // Nothing can be reserved: the room is counted instead, and the bytes past the old
        // end go first below, so that the disk fills up before an old byte is written over.
        reserved = false;
        if (!RoomToGrow(fd, target_.Status(), total))
            throw WriteError();
        if (total > oldSize && ::ftruncate(fd, static_cast<off_t>(total)) != 0)
            throw WriteError();
    }
    // The size the file has now: any other is another program's.
    struct stat now
    {};
    if (::fstat(fd, &now) != 0)
        throw WriteError();
    const auto size = static_cast<std::uint64_t>(now.st_size);
    // The pump runs between the pieces, but its failure waits until the content is whole.
    FirstFailure idleFailure;
    bool first = true;
    const auto writeRange = [&](std::uint64_t from, std::uint64_t to) {
        for (std::uint64_t offset = from; offset < to;) {
            if (!first && !pump.IsNone() && !idleFailure)
                idleFailure.Run(pump);
            first = false;
            target_.CheckStillThere(size);
            const std::string_view piece = at(offset).substr(0, to - offset);
            // A piece that ends where the file does would give a file shortened right before
            // it its size back: the bytes before it tell, a hole where they were.
            const bool toTheEnd = offset > 0 && offset + piece.size() == size;
            const std::string before = toTheEnd ? bytesBefore(offset) : std::string();
            if (!WriteAllAt(fd, offset, piece))
                return false;
            if (toTheEnd && bytesBefore(offset) != before)
                throw ChangedError(target_.Path());
            offset += piece.size();
        }
        return true;
    };
    if (!reserved && total > oldSize) {
        if (!writeRange(oldSize, total)) {
            giveBackGrowth(oldSize, total);
            throw WriteError();
        }
    }
    if (!writeRange(0, reserved ? total : std::min<std::uint64_t>(total, oldSize)))
        throw WriteError();
    // What is past the new content goes, checked right before: what another program appended
    // stays, and stops the save.
    if (total < size) {
        target_.CheckStillThere(size);
        if (::ftruncate(fd, static_cast<off_t>(total)) != 0)
            throw WriteError();
    }
    target_.CheckStillThere(total);
    idleFailure.Throw();
}

void InPlaceWrite::Flush()
{
    if (::fsync(target_.Fd()) != 0)
        throw WriteError();
    releaseLease();
}

void InPlaceWrite::releaseLease()
{
    if (leased_ >= 0)
        ::fcntl(leased_, F_SETLEASE, F_UNLCK);
    leased_ = -1;
}

// Up to 4 KiB of the target right before offset, as far as the file has them.
std::string InPlaceWrite::bytesBefore(std::uint64_t offset) const
{
    std::string bytes(std::min<std::uint64_t>(offset, 4096), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::pread(target_.Fd(), bytes.data() + got, bytes.size() - got,
                                     static_cast<off_t>(offset - bytes.size() + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return bytes;
}

// A save that fails before its first byte over the old content: the bytes and blocks the
// file got past its old end go again, unless the file has a size that no writing of the
// save's could give it (another program's doing, which stays).
void InPlaceWrite::giveBackGrowth(std::uint64_t from, std::uint64_t to) const
{
    struct stat now
    {};
    if (::fstat(target_.Fd(), &now) == 0 && static_cast<std::uint64_t>(now.st_size) >= from
        && static_cast<std::uint64_t>(now.st_size) <= to)
        [[maybe_unused]] const int ignored = ::ftruncate(target_.Fd(), static_cast<off_t>(from));
}
