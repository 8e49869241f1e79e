#include "WhilePumping.h"

#include "BackgroundWork.h"

void RunWhilePumping(const std::function<void()> &work, const std::function<void()> &pump)
{
    if (!pump) {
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
