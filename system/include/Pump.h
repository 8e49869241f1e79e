#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// What a long wait calls every few milliseconds so that a window goes on answering, or none
// where no events wait (the command line, a benchmark). With none, a wait simply blocks and
// work that a window would move to a thread of its own runs where it is asked for.
class Pump
{
public:
    static Pump None() { return Pump(); }
    // Anything called with no arguments: the application's message pump, a test's probe.
    template <class Events, class = std::enable_if_t<!std::is_same_v<std::decay_t<Events>, Pump>
                                                     && std::is_invocable_v<Events &>>>
    Pump(Events events) : events_(std::move(events))
    {
    }

    bool IsNone() const { return !events_; }

    // Lets the pending events run; nothing for none.
    void operator()() const
    {
        if (events_)
            events_();
    }

private:
    Pump() = default;

    std::function<void()> events_;
};
