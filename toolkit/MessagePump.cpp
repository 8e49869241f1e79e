#include "MessagePump.h"

#include "PendingMessages.h"

#include <utility>

namespace {

constexpr MessagePump::Clock::duration kLookSpacing = std::chrono::milliseconds(1);
constexpr long kMaxStride = 1L << 16;

} // namespace

MessagePump::MessagePump(std::chrono::milliseconds interval, std::function<Clock::time_point()> now)
    : interval_(interval), now_(std::move(now)), lastLook_(now_())
{}

void MessagePump::lookAtClock()
{
    const Clock::time_point now = now_();
    const Clock::duration sinceLook = now - lastLook_;
    lastLook_ = now;

    // Cheap calls double the stride; a slow stretch scales it down in proportion, so one
    // long line after many short ones overshoots the spacing only once.
    if (sinceLook < kLookSpacing / 2) {
        if (stride_ < kMaxStride)
            stride_ *= 2;
    } else if (sinceLook > kLookSpacing * 2) {
        const auto scaled = stride_ * kLookSpacing.count() / sinceLook.count();
        stride_ = scaled > 1 ? static_cast<long>(scaled) : 1;
    }
    countdown_ = stride_;

    if (processedOnce_ && now - lastProcessed_ < interval_)
        return;
    PumpPendingMessages();
    processedOnce_ = true;
    lastProcessed_ = now_();
}
