#pragma once

#include <exception>
#include <utility>

// The first failure of work that goes on, or waits for other work, after a failure: kept
// until the work is over, then thrown where the caller is ready for it. Later failures are
// dropped, since the first names the true reason.
class FirstFailure
{
public:
    // Runs f, keeping what it throws unless a failure is kept already; returns whether f
    // went through.
    template <class F>
    bool Run(F &&f)
    {
        try {
            std::forward<F>(f)();
            return true;
        } catch (...) {
            Keep(std::current_exception());
            return false;
        }
    }

    void Keep(std::exception_ptr failure)
    {
        if (!failure_)
            failure_ = std::move(failure);
    }

    explicit operator bool() const { return static_cast<bool>(failure_); }
    const std::exception_ptr &Get() const { return failure_; }

    // Throws the failure kept, if any.
    void Throw() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    std::exception_ptr failure_;
};
