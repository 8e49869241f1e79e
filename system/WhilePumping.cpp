#include "WhilePumping.h"

#include "BackgroundWork.h"

void RunWhilePumping(const std::function<void()> &work, const std::function<void()> &idle)
{
    if (!idle) {
        work();
        return;
    }
    BackgroundWork background(work);
    if (!background.Started()) {
        work();
        return;
    }
    background.Wait(idle);
}
