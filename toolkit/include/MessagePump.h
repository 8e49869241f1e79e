#pragma once

#include <chrono>
#include <functional>

// Lets the application process its pending events during a long run. A run calls it once
// per line, millions of times, so most calls only count down: the clock is read every
// stride calls, the stride adapting so that reads stay about a millisecond apart, and
// events are processed once at least `interval` has passed since they last were.
class MessagePump
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds kDefaultInterval{10};

    explicit MessagePump(std::chrono::milliseconds interval = kDefaultInterval,
                         std::function<Clock::time_point()> now = &Clock::now);

    // The first call processes events; later ones only when the interval has passed.
    void operator()()
    {
        if (--countdown_ > 0)
            return;
        lookAtClock();
    }

private:
    void lookAtClock();

    Clock::duration interval_;
    std::function<Clock::time_point()> now_;
    Clock::time_point lastLook_;
    Clock::time_point lastProcessed_;
    bool processedOnce_ = false;
    long stride_ = 1;
    long countdown_ = 1;
};
