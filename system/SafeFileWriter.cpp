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

void ReplaceFileContent(const std::string &path, std::initializer_list<std::string_view> chunks)
{
    SafeFileWriter writer(path);
    for (const std::string_view chunk : chunks)
        writer.Write(chunk);
    writer.Commit();
}
