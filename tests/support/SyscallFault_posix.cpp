#include "SyscallFault.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArch = 0;
#endif

sock_filter Statement(unsigned short code, unsigned value)
{
    return sock_filter{code, 0, 0, value};
}

sock_filter Jump(unsigned short code, unsigned value, unsigned char ifTrue, unsigned char ifFalse)
{
    return sock_filter{code, ifTrue, ifFalse, value};
}

constexpr unsigned ArgumentLowWord(unsigned index)
{
    // Little endian: the low half of the 64-bit argument comes first.
    return static_cast<unsigned>(offsetof(seccomp_data, args)) + index * 8;
}

// Fails call `number` with err when its argument `flagsArgument` has any of `flags` set, or
// always when flags is 0; with `unless`, when it has none of them.
bool Refuse(long number, unsigned flagsArgument, unsigned flags, int err, bool unless = false)
{
    if (kArch == 0)
        return false;
    const auto fail = SECCOMP_RET_ERRNO | (static_cast<unsigned>(err) & SECCOMP_RET_DATA);
    std::vector<sock_filter> program = {
        Statement(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offsetof(seccomp_data, arch))),
        Jump(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        Statement(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offsetof(seccomp_data, nr))),
        Jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 1, 0),
        Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    if (flags != 0) {
        program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, ArgumentLowWord(flagsArgument)));
        program.push_back(Jump(BPF_JMP | BPF_JSET | BPF_K, flags, unless ? 0 : 1, unless ? 1 : 0));
        program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }
    program.push_back(Statement(BPF_RET | BPF_K, fail));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

} // namespace

bool RefuseUnnamedFiles(int err)
{
    // O_TMPFILE carries O_DIRECTORY; its own bit alone marks an unnamed file.
    constexpr unsigned kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    bool refused = Refuse(SYS_openat, 2, kUnnamed, err);
#ifdef SYS_open
    refused = refused && Refuse(SYS_open, 1, kUnnamed, err);
#endif
    return refused;
}

bool RefuseAttributeWrites(int err)
{
    return Refuse(SYS_fsetxattr, 0, 0, err);
}

bool RefuseFileMappings(int err)
{
    return Refuse(SYS_mmap, 3, MAP_ANONYMOUS, err, true);
}

bool RefuseThreads()
{
    // The C library tries clone3 first and falls back to clone where the system lacks it.
    // clone3's flags are out of a filter's reach, so it is missing, and clone at its limit.
    bool refused = true;
#ifdef SYS_clone3
    refused = Refuse(SYS_clone3, 0, 0, ENOSYS);
#endif
    return refused && Refuse(SYS_clone, 0, CLONE_THREAD, EAGAIN);
}
