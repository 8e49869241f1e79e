/*
 * Passes pieces to a SafeFileWriter, either on the calling thread or through a bounded queue to a
 * thread of its own. Write opens the writer at the first piece, Finish drains the queue and gives
 * the writer away, and Commit does both that and the commit. The queue, the spares and the flags
 * are shared under mutex_. A kept failure makes Write ignore later pieces and is thrown by Finish
 * or Commit.
 */
#include "PieceWriter.h"

#include "Exception.h"
#include "Threads.h"
#include "Tuning.h"
#include "WaitPumping.h"
#include "WhilePumping.h"

#include <utility>

PieceWriter::PieceWriter(const std::string &fileName, Writing writing, const FileAsRead &read)
    : fileName_(fileName), writing_(writing), read_(read)
{}

PieceWriter::~PieceWriter()
{
    stop();
}

void PieceWriter::open(bool withThread)
{
    try {
        writer_ = std::make_unique<SafeFileWriter>(fileName_, read_);
    } catch (const Exception &) {
        fail();
        return;
    }
    // Without a thread of its own every piece is written where it comes.
    if (withThread)
        TryStartThread(thread_, [this] { writeAll(); });
}

void PieceWriter::Write(RawBuffer<char> &piece, const Pump &pump)
{
    if (!writer_ && !failure_)
        open(writing_ == Writing::OnItsOwnThread);
    if (failure_)
        return;
    written_ += piece.size();
    if (!thread_.joinable()) {
        try {
            writer_->Write(std::string_view(piece.data(), piece.size()));
        } catch (const Exception &) {
            fail();
        }
        return;
    }
    std::unique_lock lock(mutex_);
    // The bound on the queue limits the memory held. failed_ must end the wait too, since the
    // thread then takes no more pieces.
    WaitPumping(
        changed_, lock, [&] { return queue_.size() < kPiecesQueued || failed_; }, pump);
    if (failed_)
        return;
    queue_.push_back(std::move(piece));
    // Swaps in a buffer already written, so its memory serves again.
    if (!spare_.empty()) {
        piece = std::move(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
}

void PieceWriter::writeAll()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !queue_.empty() || closing_; });
        // Empty here means closing_ is set, so the queue has been drained.
        if (queue_.empty()) {
            ended_ = true;
            changed_.notify_all();
            return;
        }
        RawBuffer<char> piece = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked while writing, so Write can queue more pieces meanwhile.
        lock.unlock();
        FirstFailure error;
        error.Run([&] { writer_->Write(std::string_view(piece.data(), piece.size())); });
        lock.lock();
        spare_.push_back(std::move(piece));
        if (error) {
            threadFailure_ = error;
            failed_ = true;
            // Without this, stop would wait for an end that never comes.
            ended_ = true;
            queue_.clear();
        }
        changed_.notify_all();
        if (error)
            return;
    }
}

void PieceWriter::stop(const Pump &pump)
{
    if (!thread_.joinable())
        return;
    {
        std::unique_lock lock(mutex_);
        closing_ = true;
        changed_.notify_all();
        // The pieces still queued are written before the thread ends.
        WaitPumping(
            changed_, lock, [&] { return ended_; }, pump);
    }
    thread_.join();
    // After the join threadFailure_ can be read without the lock.
    if (threadFailure_ && !failure_) {
        failure_ = threadFailure_;
        writer_.reset();
    }
}

void PieceWriter::Commit(const Pump &pump)
{
    std::unique_ptr<SafeFileWriter> writer = Finish(pump);
    try {
        RunWhilePumping([&] { writer->Commit(); }, pump);
    } catch (const Exception &) {
        fail();
        writer.reset();
        failure_.Throw();
    }
}

std::unique_ptr<SafeFileWriter> PieceWriter::Finish(const Pump &pump)
{
    stop(pump);
    // Nothing was written before, so the writer is opened here for empty content, which needs no
    // thread.
    if (!failure_ && !writer_)
        open(false);
    if (!failure_) {
        try {
            writer_->Overwrite(pump);
            return std::move(writer_);
        } catch (const Exception &) {
            fail();
        }
    }
    failure_.Throw();
    return nullptr;
}

void PieceWriter::fail()
{
    failure_.Keep(std::current_exception());
    // Leaves the file as it was and nothing beside it.
    writer_.reset();
}
