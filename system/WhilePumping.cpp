/*
 * Runs work on a second thread while the caller pumps, or inline without pump or thread.
 */
#include "WhilePumping.h"

#include "BackgroundWork.h"

void RunWhilePumping(const std::function<void()> &work, const Pump &pump)
{
    if (pump.IsNone()) {
        work();
        return;
    }
    BackgroundWork background(work);
    if (!background.Started()) {
        work();
        return;
    }
    background.Wait(pump);
}
