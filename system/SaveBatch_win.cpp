#include "SaveBatch.h"

// Windows flushes no volume for a program without administrator rights: each save flushes
// its own file, as a single save does.
class SaveBatch::FileSystems
{};

SaveBatch::SaveBatch(const std::vector<std::string> &) {}

SaveBatch::~SaveBatch() = default;

bool SaveBatch::FlushesTogether()
{
    return false;
}

std::size_t SaveBatch::MostWaiting(std::size_t)
{
    return 1;
}

std::uint64_t SaveBatch::MostWaitingBytes()
{
    return 0;
}

std::unique_ptr<SafeFileWriter> SaveBatch::Held(std::unique_ptr<SafeFileWriter> writer)
{
    writer->Commit();
    return nullptr;
}

std::vector<std::exception_ptr> SaveBatch::Commit(std::vector<std::unique_ptr<SafeFileWriter>> writers)
{
    std::vector<std::exception_ptr> failures(writers.size());
    for (std::size_t i = 0; i < writers.size(); ++i) {
        try {
            writers[i]->Commit();
        } catch (...) {
            failures[i] = std::current_exception();
        }
        writers[i].reset();
    }
    return failures;
}
