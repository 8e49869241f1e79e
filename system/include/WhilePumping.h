#pragma once

#include "Pump.h"
#include <functional>

// Runs work on a thread of its own and calls pump every few milliseconds until it is done,
// so that a long wait (flushing a big file to disk, decoding a whole file) does not stop a
// window from answering. Throws what work throws. Without pump, or without a thread to be
// had, work runs on the calling thread.
void RunWhilePumping(const std::function<void()> &work, const Pump &pump);
