#pragma once

#include "SafeFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

// Saves of many files that pay for the flush to disk once for them all. Each writer handed
// to Commit holds its file's whole new content, written but not yet the file's. Commit makes
// the new content of every one durable at once (one syncfs for each file system), then lets
// each take its file's place in the order given (the checks and the exchange of
// SafeFileWriter::Commit), then flushes each folder once; the old files are closed on
// threads of their own, which the batch waits for when it ends. After a crash at any moment each
// file holds its old content or its whole new one, and no new file stands beside it. Where
// a file system tells of a failure to write back, each new file there is flushed on its own
// from then on, so that the failure goes to the file it belongs to. Where the system flushes
// no file system at once (Windows), nothing is batched.
class SaveBatch
{
public:
    // The file systems of the folders of paths are watched for failures to write back from
    // now on: a save on any other is flushed on its own.
    explicit SaveBatch(const std::vector<std::string> &paths);
    ~SaveBatch();
    SaveBatch(const SaveBatch &) = delete;
    SaveBatch &operator=(const SaveBatch &) = delete;

    // Whether saves are worth batching here: false where Commit would flush each one anyway.
    static bool FlushesTogether();

    // How many saves may wait at once, each holding a few descriptors, beside `reserved`
    // descriptors that other work may hold (within RLIMIT_NOFILE), where batches are committed
    // one at a time; and how many bytes of new content, which the system holds in memory until
    // it is on disk.
    static std::size_t MostWaiting(std::size_t reserved);
    static std::uint64_t MostWaitingBytes();

    // Commits at once a save that gains nothing from waiting for the others (an overwrite in
    // place, which has written the file already), throwing its failure; returns the others,
    // to be committed together.
    static std::unique_ptr<SafeFileWriter> Held(std::unique_ptr<SafeFileWriter> writer);

    // Commits the writers in their order, each at most once; returns each one's failure, as
    // SafeFileWriter::Commit throws it, or null where its file took the new content. Two
    // threads may commit batches at once.
    std::vector<std::exception_ptr> Commit(std::vector<std::unique_ptr<SafeFileWriter>> writers);

private:
    class FileSystems;
    std::unique_ptr<FileSystems> fileSystems_;
};
