#include "RewriteWorkers.h"

#include "Exception.h"
#include "FirstFailure.h"
#include "PieceRewriter.h"
#include "Threads.h"
#include "WaitPumping.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace {

// One worker's part: reads a piece, rewrites the lines that start in it, and hands the
// rewrite on. Its buffers serve piece after piece.
class PieceWork
{
public:
    PieceWork(const FileText &text, std::size_t pieceBytes)
        : text_(text), pieceBytes_(pieceBytes), rewriter_(keep_, count_)
    {}

    // Reads and rewrites piece index; throws "Stream read error" when the file no longer
    // holds it.
    void Rewrite(std::size_t index)
    {
        count_.lines = 0;
        const std::size_t length = text_.Length();
        const std::size_t from = index * pieceBytes_;
        const std::size_t to = std::min(from + pieceBytes_, length);
        // The unit before the piece tells whether a line starts at its first one.
        const std::size_t readFrom = from > 0 ? from - 1 : 0;
        const std::size_t units = to - readFrom;
        char *const begin = read(readFrom, units, in_);
        const char *const end = begin + units;
        countAndMend(begin, units, from - readFrom, to < length);
        // A line starts after each break but one at the piece's last unit: that line
        // starts in the next piece.
        const auto *const firstBreak = static_cast<const char *>(std::memchr(begin, '\n', units - 1));
        if (!firstBreak)
            return;
        const char *const start = firstBreak + 1;
        const char *stop = end;
        while (stop != start && stop[-1] != '\n')
            --stop;
        rewriter_.Lines(start, stop);
        if (stop != end) {
            // The last line goes on into the next piece, maybe further, unless the text
            // ends with it.
            tail_.clear();
            tail_.append(stop, static_cast<std::size_t>(end - stop));
            readOn(to);
            rewriter_.Lines(tail_.data(), tail_.data() + tail_.size());
        }
        rewriter_.Finish();
    }

    // What the piece rewritten last holds.
    const BreakCounts &Counts() const { return counts_; }

    // Lines in the piece rewritten last.
    std::size_t Lines() const { return count_.lines; }

    // Takes now the memory a piece of short lines needs (its bytes, a tail's first read,
    // the parts of its rewrite), so that it is there when the workers are short of it.
    void Reserve()
    {
        in_.reserve(text_.RoomFor(pieceBytes_ + 1));
        room_.reserve(text_.RoomFor(kFirstTailUnits));
        tail_.reserve(kFirstTailUnits);
        while (keep_.spares.size() < 2) {
            RawBuffer<char> spare;
            spare.reserve(kRewritePieceBytes);
            keep_.spares.push_back(std::move(spare));
        }
    }

    // Hands the rewrite of the piece to emit, part by part.
    void HandOn(const std::function<void(RawBuffer<char> &)> &emit)
    {
        for (RawBuffer<char> &part : keep_.parts) {
            emit(part);
            keep_.spares.push_back(std::move(part));
        }
        keep_.parts.clear();
    }

    // Gives the rewrite of the piece away, taking an empty list of parts in its place.
    void GiveParts(std::vector<RawBuffer<char>> &parts) { std::swap(parts, keep_.parts); }

    // Buffers to write the next piece's parts into, where it has few.
    bool WantsSpares() const { return keep_.spares.size() < 2; }
    void AddSpare(RawBuffer<char> &&buffer) { keep_.spares.push_back(std::move(buffer)); }

private:
    // The rewriter's pieces, kept until the piece is handed on or parked.
    struct Keep
    {
        std::vector<RawBuffer<char>> parts;
        std::vector<RawBuffer<char>> spares;

        void operator()(RawBuffer<char> &part)
        {
            parts.push_back(std::move(part));
            if (!spares.empty()) {
                part = std::move(spares.back());
                spares.pop_back();
            }
        }
    };
    struct Count
    {
        std::size_t lines = 0;
        void operator()() { ++lines; }
    };

    // Reads count units at offset into buffer, and the one after them where the text goes
    // on: it tells whether a CR at their end is a break of its own. Returns their bytes.
    char *read(std::size_t offset, std::size_t count, RawBuffer<char> &buffer) const
    {
        const std::size_t reading = count + (offset + count < text_.Length());
        buffer.resize(text_.RoomFor(reading));
        if (!text_.Read(offset, reading, buffer.data()))
            throw UnitWithoutByte();
        return buffer.data();
    }

    // Counts the piece's own units, from owned on in units [0, count), and makes each lone
    // CR there an LF: a break of the same length, which the rewrite splits lines at as it
    // does at any other. units[count] is read where ahead.
    void countAndMend(char *units, std::size_t count, std::size_t owned, bool ahead)
    {
        counts_ = CountPieceBreaks(units + owned, count - owned);
        const bool pairAtEnd = ahead && units[count - 1] == '\r' && units[count] == '\n';
        counts_.pairs += pairAtEnd;
        const bool loneBefore = owned > 0 && units[0] == '\r' && units[1] != '\n';
        if (loneBefore || counts_.crs > counts_.pairs)
            MendLoneCrs(units, count, ahead);
    }

    // Makes each lone CR of units[0, count) an LF; units[count] is read where ahead.
    static void MendLoneCrs(char *units, std::size_t count, bool ahead)
    {
        char *const end = units + count;
        for (char *cr = units; (cr = static_cast<char *>(std::memchr(cr, '\r', static_cast<std::size_t>(end - cr))));
             ++cr) {
            const bool last = cr + 1 == end;
            if ((last && !ahead) || cr[1] != '\n')
                *cr = '\n';
        }
    }

    // Appends the units from offset up to and including the next break, or to the text's
    // end, to tail_.
    void readOn(std::size_t offset)
    {
        const std::size_t length = text_.Length();
        for (std::size_t count = kFirstTailUnits; offset < length; count = std::min(2 * count, pieceBytes_)) {
            count = std::min(count, length - offset);
            char *const units = read(offset, count, room_);
            MendLoneCrs(units, count, offset + count < length);
            const auto *const lineBreak = static_cast<const char *>(std::memchr(units, '\n', count));
            const std::size_t taken = lineBreak ? static_cast<std::size_t>(lineBreak - units) + 1 : count;
            tail_.append(units, taken);
            if (lineBreak)
                return;
            offset += count;
        }
    }

    const FileText &text_;
    const std::size_t pieceBytes_;
    RawBuffer<char> in_;
    RawBuffer<char> room_;
    RawBuffer<char> tail_;
    Keep keep_;
    Count count_;
    BreakCounts counts_;
    PieceRewriter<Keep, Count> rewriter_;
};

// Passes each piece's lines on to lines(), but for one held back until the next piece is
// done, or the text: the last step then comes once every piece is read. The piece after the
// last line's start may hold nothing but the rest of that line, which was read with it.
class HeldBackSteps
{
public:
    explicit HeldBackSteps(const std::function<void(std::size_t)> &lines) : lines_(lines) {}
    HeldBackSteps(const HeldBackSteps &) = delete;
    HeldBackSteps &operator=(const HeldBackSteps &) = delete;

    void Piece(std::size_t count)
    {
        if (held_ + count == 0)
            return;
        lines_(held_ + count - 1);
        held_ = 1;
    }

    // After the last piece, or before a failure is thrown: the lines handed on are stepped.
    void End()
    {
        if (held_)
            lines_(1);
        held_ = 0;
    }

private:
    const std::function<void(std::size_t)> &lines_;
    std::size_t held_ = 0;
};

// The workers and what they share with the calling thread. A worker that has rewritten a
// piece parks it; whichever worker finds the next piece to hand on parked hands on every
// parked piece in order, while the other goes on with the next piece instead of waiting.
// How much memory the workers hold at once depends on how far they get ahead, which the
// scheduler decides: a worker short of memory for its own work stops them all, and the
// calling thread goes on alone from the first piece not handed on, with memory it took
// before they started. Whether a run completes does not depend on how busy the machine is.
class Workers
{
public:
    Workers(const FileText &text, std::size_t pieceBytes, std::size_t pieces,
            const std::function<void(RawBuffer<char> &)> &emit)
        : text_(text), pieceBytes_(pieceBytes), pieces_(pieces), emit_(emit)
    {}

    // Stops the workers where they are and waits for them: each uses the caller's frame.
    ~Workers()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread &thread : threads_)
            thread.join();
    }

    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    // Starts up to count workers; returns how many the system gave.
    std::size_t Start(std::size_t count)
    {
        return StartThreads(threads_, count, [this] { work(); });
    }

    // Steps each piece once it is handed on, pump while waiting, and tells counted its
    // counts; throws the first failure. Returns the number of pieces handed on: fewer than
    // all where a worker was short of memory, and the rest is the caller's.
    std::size_t Follow(HeldBackSteps &steps, const Pump &pump, const PieceCounted &counted)
    {
        for (std::size_t piece = 0; piece < pieces_; ++piece) {
            std::size_t count;
            BreakCounts counts;
            {
                std::unique_lock lock(mutex_);
                const auto ready = [&] { return handedOn_ > piece || failure_ || (shortOfMemory_ && !handingOn_); };
                WaitPumping(changed_, lock, ready, pump);
                if (handedOn_ <= piece && !failure_)
                    return piece;
                if (handedOn_ <= piece) {
                    const FirstFailure failure = failure_;
                    lock.unlock();
                    steps.End();
                    failure.Throw();
                }
                count = parked_[piece % kPiecesAhead].lines;
                counts = parked_[piece % kPiecesAhead].counts;
            }
            steps.Piece(count);
            if (counted)
                counted(piece, counts);
            {
                const std::lock_guard lock(mutex_);
                counted_ = piece + 1;
            }
            changed_.notify_all();
        }
        return pieces_;
    }

private:
    // A piece rewritten and not yet counted: its place is free again once it is.
    struct Parked
    {
        std::vector<RawBuffer<char>> parts;
        std::size_t lines = 0;
        BreakCounts counts;
        FirstFailure failure;
        bool ready = false;
    };

    void work()
    {
        try {
            workOnPieces();
        } catch (const std::bad_alloc &) {
            stopShortOfMemory();
        } catch (...) {
            // Out of memory for a worker's own buffers: the run fails with it.
            const std::lock_guard lock(mutex_);
            failure_.Keep(std::current_exception());
            stopping_ = true;
            changed_.notify_all();
        }
    }

    void workOnPieces()
    {
        PieceWork own(text_, pieceBytes_);
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || next_ >= pieces_ || next_ < counted_ + kPiecesAhead; });
            if (stopping_ || next_ >= pieces_)
                return;
            const std::size_t index = next_++;
            while (own.WantsSpares() && !spares_.empty()) {
                own.AddSpare(std::move(spares_.back()));
                spares_.pop_back();
            }
            lock.unlock();
            FirstFailure failure;
            failure.Run([&] { own.Rewrite(index); });
            lock.lock();
            if (failure && IsShortOfMemory(failure.Get())) {
                // Not handed on: the calling thread rewrites it again, and what follows.
                lock.unlock();
                stopShortOfMemory();
                return;
            }
            Parked &parked = parked_[index % kPiecesAhead];
            own.GiveParts(parked.parts);
            parked.lines = own.Lines();
            parked.counts = own.Counts();
            parked.failure = failure;
            parked.ready = true;
            if (!handingOn_)
                handOnParked(lock);
            // Nothing after a failed piece is handed on; its buffers are left half full.
            if (failure)
                return;
        }
    }

    static bool IsShortOfMemory(const std::exception_ptr &failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc &) {
            return true;
        } catch (...) {
            return false;
        }
    }

    // No more pieces are taken or handed on; the calling thread takes over once the hand-on
    // under way is done.
    void stopShortOfMemory()
    {
        const std::lock_guard lock(mutex_);
        shortOfMemory_ = true;
        stopping_ = true;
        changed_.notify_all();
    }

    // Hands on the parked pieces from the next one in order, as long as there are; holds
    // lock but while emit runs.
    void handOnParked(std::unique_lock<std::mutex> &lock)
    {
        handingOn_ = true;
        std::vector<RawBuffer<char>> parts;
        while (!stopping_ && handedOn_ < pieces_ && parked_[handedOn_ % kPiecesAhead].ready) {
            Parked &parked = parked_[handedOn_ % kPiecesAhead];
            FirstFailure failure = parked.failure;
            std::swap(parts, parked.parts);
            if (!failure) {
                lock.unlock();
                failure.Run([&] {
                    for (RawBuffer<char> &part : parts)
                        emit_(part);
                });
                lock.lock();
            }
            for (RawBuffer<char> &part : parts)
                spares_.push_back(std::move(part));
            parts.clear();
            parked.ready = false;
            parked.failure = FirstFailure();
            if (failure) {
                // Later pieces are not handed on; the caller throws once it gets here.
                failure_.Keep(failure.Get());
                stopping_ = true;
            } else {
                ++handedOn_;
            }
            changed_.notify_all();
        }
        handingOn_ = false;
    }

    const FileText &text_;
    const std::size_t pieceBytes_;
    const std::size_t pieces_;
    const std::function<void(RawBuffer<char> &)> &emit_;
    std::vector<std::thread> threads_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;                // the next piece to take
    std::size_t handedOn_ = 0;            // pieces handed on
    std::size_t counted_ = 0;             // pieces whose lines were counted
    Parked parked_[kPiecesAhead];               // piece i at i % kPiecesAhead
    std::vector<RawBuffer<char>> spares_; // buffers of parts handed on
    bool handingOn_ = false;
    FirstFailure failure_;
    bool stopping_ = false;
    bool shortOfMemory_ = false;
};

} // namespace

void RewriteFromFile(const FileText &text, std::size_t pieceBytes, std::size_t workers,
                     const std::function<void(RawBuffer<char> &)> &emit, const std::function<void(std::size_t)> &lines,
                     const Pump &pump, const PieceCounted &counted)
{
    const std::size_t length = text.Length();
    const std::size_t pieces = length / pieceBytes + (length % pieceBytes != 0);
    // The calling thread's memory first: should the workers run short, it goes on alone.
    PieceWork own(text, pieceBytes);
    own.Reserve();
    HeldBackSteps steps(lines);
    std::size_t piece = 0;
    if (pieces > 1 && workers > 0) {
        Workers pool(text, pieceBytes, pieces, emit);
        if (pool.Start(workers) > 0)
            piece = pool.Follow(steps, pump, counted);
    }
    // The lines of a small file are all stepped before its new content is opened.
    for (; piece < pieces; ++piece) {
        try {
            own.Rewrite(piece);
        } catch (const Exception &) {
            steps.End();
            throw;
        }
        steps.Piece(own.Lines());
        if (piece + 1 == pieces)
            steps.End();
        if (counted)
            counted(piece, own.Counts());
        own.HandOn(emit);
    }
    steps.End();
}
