#include "SaveRoom_posix.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <linux/capability.h>
#include <optional>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Whether this process may take the blocks a file system keeps for the administrator: ext2,
// ext3 and ext4 let a process with CAP_SYS_RESOURCE have them, whoever it runs as.
bool MayUseReservedBlocks()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) == 0
           && (data[CAP_TO_INDEX(CAP_SYS_RESOURCE)].effective & CAP_TO_MASK(CAP_SYS_RESOURCE)) != 0;
}

// The blocks of the file system holding fd that this process may fill; none where it cannot tell.
std::optional<unsigned long long> BlocksFree(int fd, unsigned long long &blockSize)
{
    struct statvfs room
    {};
    if (::fstatvfs(fd, &room) != 0 || room.f_frsize == 0)
        return std::nullopt;
    blockSize = room.f_frsize;
    if (!MayUseReservedBlocks())
        return room.f_bavail;
    // Of the reserve, ext4 keeps back a pool from everyone: 2% of the blocks, at most 4096.
    const unsigned long long pool = std::min<unsigned long long>(room.f_blocks / 50, 4096);
    return room.f_bfree > pool ? room.f_bfree - pool : 0;
}

} // namespace

std::size_t LargestFileAllowed()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    return static_cast<std::size_t>(limit.rlim_cur);
}

bool RoomFor(int fd, std::size_t count)
{
    unsigned long long blockSize = 0;
    const std::optional<unsigned long long> blocks = BlocksFree(fd, blockSize);
    return count == 0 || !blocks || *blocks >= (count + blockSize - 1) / blockSize;
}

// A file there is mapped by blocks of block numbers, four bytes each, in up to three levels:
// those count too, less what the file holds already.
bool RoomToGrow(int fd, const struct stat &status, std::uint64_t size)
{
    unsigned long long blockSize = 0;
    const std::optional<unsigned long long> blocks = BlocksFree(fd, blockSize);
    if (!blocks)
        return true;
    const unsigned long long data = (size + blockSize - 1) / blockSize;
    const unsigned long long perBlock = std::max<unsigned long long>(blockSize / 4, 2);
    unsigned long long needed = data + 3;
    for (unsigned long long level = data; level > 1;) {
        level = (level + perBlock - 1) / perBlock;
        needed += level;
    }
    const auto held = static_cast<unsigned long long>(status.st_blocks) * 512 / blockSize;
    return needed <= held || *blocks >= needed - held;
}
