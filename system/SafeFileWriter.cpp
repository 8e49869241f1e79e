#include "SafeFileWriter.h"

#include <atomic>

namespace {

std::atomic<void (*)(const char *)> g_observer{nullptr};

} // namespace

void SafeFileWriter::ObserveSteps(void (*observer)(const char *step))
{
    g_observer = observer;
}

void SafeFileWriter::Observe(const char *step)
{
    if (const auto observer = g_observer.load())
        observer(step);
}
