#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// Standard error's one writer: the failure lines, and on a terminal one status line for a
// file that has been converting for a while. A thread of the bar's own draws that line a
// few times a second from what the runs publish, so the runs themselves never wait for
// the terminal, nor look at a clock. On anything but a terminal only the lines are written.
class ProgressBar
{
public:
    using Clock = std::chrono::steady_clock;

    struct Settings
    {
        bool terminal = false;
        // How long a file runs before its bar shows.
        Clock::duration delay = std::chrono::milliseconds(500);
        Clock::duration tick = std::chrono::milliseconds(100);
        // Without a drawing thread, Tick draws: for tests that bring their own clock.
        bool drawingThread = true;
        std::function<int()> columns;
        std::function<void(std::string_view)> write;
        // Back to the line's start and erase to its end.
        std::string clearLine = "\r\033[K";
    };

    // What one run publishes; the drawing thread reads it.
    struct Entry
    {
        std::string name;
        Clock::time_point start;
        std::atomic<std::uint64_t> totalBytes{0}; // the file's size, once the run has loaded it
        std::atomic<std::uint64_t> readBytes{0}; // while the total is not known yet
        std::atomic<int> percent{-1};
        // Of a run that follows bytes; below 0 where the bytes come from the percentage.
        std::atomic<std::int64_t> doneBytes{-1};
    };

    // A file's place on the bar for as long as it runs.
    class File
    {
    public:
        File(ProgressBar &bar, std::string name);
        ~File();
        File(const File &) = delete;
        File &operator=(const File &) = delete;

        void SetTotalBytes(std::uint64_t bytes) { entry_->totalBytes.store(bytes, std::memory_order_relaxed); }
        void SetReadBytes(std::uint64_t bytes) { entry_->readBytes.store(bytes, std::memory_order_relaxed); }
        void SetPercent(int percent) { entry_->percent.store(percent, std::memory_order_relaxed); }
        void SetDoneBytes(std::int64_t bytes) { entry_->doneBytes.store(bytes, std::memory_order_relaxed); }

    private:
        ProgressBar &bar_;
        std::list<Entry>::iterator entry_;
    };

    explicit ProgressBar(Settings settings);
    ~ProgressBar();
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    // Writes text and a line break, the bar out of its way.
    void PrintLine(std::string_view text);

    // Draws the bar as it stands at now: the file that started first among those running
    // for longer than the delay, or nothing.
    void Tick(Clock::time_point now);

private:
    void run();
    void clear();

    Settings settings_;
    std::mutex mutex_;
    std::list<Entry> entries_;
    const Entry *shown_ = nullptr;
    std::string drawn_;
    bool stop_ = false;
    std::condition_variable wake_;
    std::thread drawing_;
};
