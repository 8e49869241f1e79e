/*
 * Draws one status line for the files in progress, each an entry that a File adds to a list and
 * takes out again. mutex_ guards the list, stop_ and the record of the screen: shown_ is the entry
 * drawn, null when no bar stands, and drawn_ is its text. The drawing thread calls Tick at each
 * interval, and PrintLine takes the same lock, so that a report line and the bar never mix.
 */
#include "ProgressBar.h"

#include "BarLine.h"
#include "PrintableLine.h"
#include "Threads.h"

ProgressBar::File::File(ProgressBar &bar, std::string name) : bar_(bar)
{
    const std::lock_guard lock(bar_.mutex_);
    entry_ = bar_.entries_.emplace(bar_.entries_.end());
    // The bar is one line, and a name must not drive the terminal.
    entry_->name = PrintableLine(name);
    entry_->start = Clock::now();
}

ProgressBar::File::~File()
{
    const std::lock_guard lock(bar_.mutex_);
    // Cleared before the erase: shown_ points into the list and would be left dangling.
    if (bar_.shown_ == &*entry_)
        bar_.clear();
    bar_.entries_.erase(entry_);
}

ProgressBar::ProgressBar(Settings settings) : settings_(std::move(settings))
{
    // The bar only shows how a run goes: where the system gives no thread for it, the run goes
    // on without one.
    if (settings_.terminal && settings_.drawingThread)
        TryStartThread(drawing_, [this] { run(); });
}

ProgressBar::~ProgressBar()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so that the drawing thread cannot miss it between testing stop_ and
        // going to sleep. A Tick that comes later sees it and draws nothing over the cleared line.
        stop_ = true;
        clear();
    }
    wake_.notify_all();
    if (drawing_.joinable())
        drawing_.join();
}

void ProgressBar::PrintLine(std::string_view text)
{
    const std::lock_guard lock(mutex_);
    std::string line(shown_ ? settings_.clearLine : std::string());
    line += text;
    line += '\n';
    settings_.write(line);
    // The next tick draws the bar again below the line.
    shown_ = nullptr;
    drawn_.clear();
}

void ProgressBar::Tick(Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    if (!settings_.terminal || stop_)
        return;
    const Entry *due = nullptr;
    // Entries stand in the order they started, so the first one past the delay is the oldest, and
    // the bar stays with it until it ends.
    for (const Entry &entry : entries_) {
        if (now - entry.start > settings_.delay) {
            due = &entry;
            break;
        }
    }
    if (!due) {
        clear();
        return;
    }
    BarState state;
    state.name = due->name;
    state.percent = due->percent.load(std::memory_order_relaxed);
    const std::uint64_t total = due->totalBytes.load(std::memory_order_relaxed);
    const std::int64_t done = due->doneBytes.load(std::memory_order_relaxed);
    // With a percentage but no byte count (done below 0), the bytes are worked out from the total.
    // Dividing before multiplying keeps a huge total from overflowing: 250 bytes at 50% give 2 *
    // 50 + 50 * 50 / 100 = 125.
    state.bytes = state.percent < 0 ? due->readBytes.load(std::memory_order_relaxed)
                  : done >= 0       ? static_cast<std::uint64_t>(done)
                                    : total / 100 * static_cast<std::uint64_t>(state.percent)
                                    + total % 100 * static_cast<std::uint64_t>(state.percent) / 100;
    const double seconds = std::chrono::duration<double>(now - due->start).count();
    state.bytesPerSecond = seconds > 0 ? static_cast<double>(state.bytes) / seconds : 0;
    const std::string line = BarLine(state, settings_.columns());
    if (line == drawn_ && shown_ == due)
        return;
    settings_.write(settings_.clearLine + line);
    drawn_ = line;
    shown_ = due;
}

void ProgressBar::clear()
{
    if (shown_)
        settings_.write(settings_.clearLine);
    shown_ = nullptr;
    drawn_.clear();
}

void ProgressBar::run()
{
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, settings_.tick, [this] { return stop_; });
        if (stop_)
            break;
        // Tick locks mutex_ itself, so the lock is let go around the call.
        lock.unlock();
        Tick(Clock::now());
        lock.lock();
    }
}
