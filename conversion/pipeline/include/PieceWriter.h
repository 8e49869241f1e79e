#pragma once

#include "FirstFailure.h"
#include "Pump.h"
#include "RawBuffer.h"
#include "SafeFileWriter.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The new content of a run's file, piece by piece, written by a thread of its own while the
// run goes on with the next piece. The file is opened for writing when the first piece is
// ready, so a small file is opened only once all its lines are rewritten. A failure is
// kept, and what follows it dropped, until Commit raises it: after the last line, where a
// save after the rewrite would.
class PieceWriter
{
public:
    // Where the pieces are written: on a thread of the writer's own, while the caller goes
    // on with the next piece; or where each is handed on, for callers whose pieces already
    // come from threads of their own, one at a time.
    enum class Writing { OnItsOwnThread, WhereHandedOn };

    // A target read is replaced only where it is that file as it was read (see SafeFileWriter).
    explicit PieceWriter(const SaveTarget &target, Writing writing = Writing::OnItsOwnThread);
    ~PieceWriter();
    PieceWriter(const PieceWriter &) = delete;
    PieceWriter &operator=(const PieceWriter &) = delete;

    // Takes the bytes of piece, leaving another buffer, maybe empty, in its place. pump is
    // called while it waits for room, when the disk is slower than the rewrite.
    void Write(RawBuffer<char> &piece, const Pump &pump = Pump::None());

    // Waits for the pieces to be written and makes them the file's content; throws the
    // first failure. pump is called between the pieces of an overwrite in place and while
    // the content is flushed to disk.
    void Commit(const Pump &pump = Pump::None());

    // Waits for the pieces to be written, as Commit does, and hands over the writer with the
    // whole new content, for the caller to commit (see SaveBatch); throws the first failure.
    // pump is called while it waits.
    std::unique_ptr<SafeFileWriter> Finish(const Pump &pump = Pump::None());

    std::size_t Written() const { return written_; }

private:
    void open(bool withThread);
    void writeAll();
    void stop(const Pump &pump = Pump::None());
    void fail();

    const SaveTarget target_;
    const Writing writing_;
    std::unique_ptr<SafeFileWriter> writer_;
    FirstFailure failure_;
    std::size_t written_ = 0;

    // Shared with the writing thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RawBuffer<char>> queue_;
    std::vector<RawBuffer<char>> spare_;
    bool closing_ = false;
    bool failed_ = false;
    bool ended_ = false;
    FirstFailure threadFailure_;
    std::thread thread_;
};
