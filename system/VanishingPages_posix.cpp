#include "VanishingPages.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A slot is taken while its begin is not zero. The handler reads the slots without a lock,
// so they are atomics that need none.
struct Slot
{
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> vanished{false};
};

// Mappings at the same time: a run's, and one or two given up in the background.
constexpr std::size_t kSlots = 16;
Slot slots[kSlots];
std::mutex taking;
struct sigaction previous{};
std::uintptr_t pageSize = 4096;

void OnBusError(int signal, siginfo_t *info, void *context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot &slot : slots) {
        const std::uintptr_t begin = slot.begin.load();
        const std::size_t size = slot.size.load();
        if (begin == 0 || address < begin || address - begin >= size)
            continue;
        // Zeros from the faulting page on; the pages in front are still the file's.
        const std::uintptr_t page = address & ~(pageSize - 1);
        void *const zeros = ::mmap(reinterpret_cast<void *>(page), begin + size - page, PROT_READ,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            break;
        slot.vanished.store(true);
        return;
    }
    // Not a watched mapping's: the fault is handled as it would be without this handler.
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    } else {
        // Returning re-runs the faulting read, which now ends the process as usual.
        ::sigaction(SIGBUS, &previous, nullptr);
    }
}

bool InstallHandler()
{
    pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action{};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &previous) == 0;
}

} // namespace

VanishingPages::VanishingPages(const void *begin, std::size_t size)
{
    static const bool installed = InstallHandler();
    if (!installed)
        throw std::bad_alloc();
    const std::lock_guard lock(taking);
    for (slot_ = 0; slot_ < kSlots; ++slot_) {
        Slot &slot = slots[slot_];
        if (slot.begin.load() != 0)
            continue;
        slot.vanished.store(false);
        slot.size.store(size);
        slot.begin.store(reinterpret_cast<std::uintptr_t>(begin));
        return;
    }
    throw std::bad_alloc();
}

VanishingPages::~VanishingPages()
{
    Slot &slot = slots[slot_];
    slot.begin.store(0);
    slot.size.store(0);
}

bool VanishingPages::Vanished() const
{
    return slots[slot_].vanished.load();
}
