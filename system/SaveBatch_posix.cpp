#include "SaveBatch.h"

#include "BackgroundWork.h"
#include "DeferredSignals.h"
#include "Exception.h"
#include "FileDescriptor.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// At most this many saves or bytes wait: a batch of this size pays for its flush many times
// over, and a smaller one lets the next batch's runs go on while it is flushed.
constexpr std::size_t kMostWaiting = 256;
constexpr std::uint64_t kMostWaitingBytes = std::uint64_t(256) << 20;
// Threads that close a committed batch's old files: their waits are the disk's, not the
// processor's.
constexpr std::size_t kClosingThreads = 8;

std::optional<dev_t> FileSystemOf(int fd)
{
    struct stat status
    {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

} // namespace

// A descriptor on each file system watched, opened before any save there began: syncfs on it
// tells of every failure to write back on that file system since (once). One that told of a
// failure is failing from then on, since the failure may have been another batch's file.
class SaveBatch::FileSystems
{
public:
    std::mutex flushing;
    std::map<dev_t, FileDescriptor> watched;
    std::set<dev_t> failing;

    // Lets the committed saves go on threads of their own. Closing an old file's last
    // descriptor gives its space back, which may wait for the disk (a journal, a discard of
    // the freed blocks): the next batch need not wait for that, and the files' waits overlap.
    // One batch is let go at a time, after the one before.
    void LetGo(std::vector<std::unique_ptr<SafeFileWriter>> committed)
    {
        using Saves = std::vector<std::unique_ptr<SafeFileWriter>>;
        const std::size_t parts = std::min(kClosingThreads, committed.size());
        std::vector<std::shared_ptr<Saves>> shares;
        for (std::size_t part = 0; part < parts; ++part) {
            auto share = std::make_shared<Saves>();
            for (std::size_t i = part; i < committed.size(); i += parts)
                share->push_back(std::move(committed[i]));
            shares.push_back(std::move(share));
        }
        const std::lock_guard lock(lettingGo_);
        letGo_.clear();
        for (const std::shared_ptr<Saves> &share : shares) {
            letGo_.push_back(std::make_unique<BackgroundWork>([share] { share->clear(); }));
            if (!letGo_.back()->Started())
                share->clear();
        }
    }

private:
    std::mutex lettingGo_;
    std::vector<std::unique_ptr<BackgroundWork>> letGo_;
};

SaveBatch::SaveBatch(const std::vector<std::string> &paths) : fileSystems_(std::make_unique<FileSystems>())
{
    std::set<std::string> folders;
    for (const std::string &path : paths) {
        std::string folder = std::filesystem::path(path).parent_path().string();
        folders.insert(folder.empty() ? "." : folder);
    }
    for (const std::string &folder : folders) {
        FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::optional<dev_t> device = fd.get() >= 0 ? FileSystemOf(fd.get()) : std::nullopt;
        if (device && fileSystems_->watched.count(*device) == 0)
            fileSystems_->watched.emplace(*device, std::move(fd));
    }
}

SaveBatch::~SaveBatch() = default;

bool SaveBatch::FlushesTogether()
{
    return true;
}

std::size_t SaveBatch::MostWaiting(std::size_t reserved)
{
    // A waiting save holds the old file, its pinned identity, its folder and the new file.
    // Three batches may hold them at once: one waiting, one being committed (one at a time),
    // and the one before being let go.
    constexpr std::size_t kPerSave = 3 * 4;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur <= reserved)
        return 1;
    return std::clamp<std::size_t>((limit.rlim_cur - reserved) / kPerSave, 1, kMostWaiting);
}

std::uint64_t SaveBatch::MostWaitingBytes()
{
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return kMostWaitingBytes;
    return std::min<std::uint64_t>(std::uint64_t(pages) * std::uint64_t(pageSize) / 4, kMostWaitingBytes);
}

std::unique_ptr<SafeFileWriter> SaveBatch::Held(std::unique_ptr<SafeFileWriter> writer)
{
    if (writer->NewFileDescriptor() >= 0)
        return writer;
    writer->Commit();
    return nullptr;
}

std::vector<std::exception_ptr> SaveBatch::Commit(std::vector<std::unique_ptr<SafeFileWriter>> writers)
{
    std::vector<std::exception_ptr> failures(writers.size());
    const auto fail = [&](std::size_t i) {
        failures[i] = std::current_exception();
        // Leaves the file as it was and nothing beside it.
        writers[i].reset();
    };
    // The new files on disk, one file system at a time. One flush at a time, so that a
    // failure told to one batch marks its file system failing before the next flush there.
    {
        std::map<std::optional<dev_t>, std::vector<std::size_t>> byFileSystem;
        for (std::size_t i = 0; i < writers.size(); ++i)
            if (const int fd = writers[i]->NewFileDescriptor(); fd >= 0)
                byFileSystem[FileSystemOf(fd)].push_back(i);
        FileSystems &systems = *fileSystems_;
        const std::lock_guard lock(systems.flushing);
        for (const auto &[device, members] : byFileSystem) {
            const auto watched = device ? systems.watched.find(*device) : systems.watched.end();
            bool together = watched != systems.watched.end() && systems.failing.count(*device) == 0;
            if (together && ::syncfs(watched->second.get()) != 0) {
                systems.failing.insert(*device);
                together = false;
            }
            if (together)
                continue;
            for (const std::size_t i : members) {
                try {
                    if (::fsync(writers[i]->NewFileDescriptor()) != 0)
                        throw WriteError();
                } catch (...) {
                    fail(i);
                }
            }
        }
    }
    // Each takes its name, in order; the folders they were named in are flushed once each
    // afterwards. An overwrite in place flushes itself. The signals that would end the
    // program wait for the whole batch, each save's own hold then costing nothing.
    std::map<std::pair<dev_t, ino_t>, FileDescriptor> folders;
    std::vector<std::unique_ptr<SafeFileWriter>> committed;
    std::optional<DeferredSignals> held(std::in_place);
    for (std::size_t i = 0; i < writers.size(); ++i) {
        if (!writers[i])
            continue;
        try {
            if (writers[i]->NewFileDescriptor() < 0) {
                writers[i]->Commit();
            } else {
                struct stat status
                {};
                const int folder = writers[i]->FolderDescriptor();
                if (::fstat(folder, &status) == 0 && folders.count({status.st_dev, status.st_ino}) == 0)
                    folders.emplace(std::pair(status.st_dev, status.st_ino),
                                    FileDescriptor(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
                writers[i]->CommitFlushedByCaller();
            }
            committed.push_back(std::move(writers[i]));
        } catch (...) {
            fail(i);
        }
    }
    held.reset();
    for (const auto &[id, fd] : folders)
        if (fd.get() >= 0)
            ::fsync(fd.get());
    fileSystems_->LetGo(std::move(committed));
    return failures;
}
