#pragma once

#include "HeldTarget_posix.h"
#include "SaveStrategy.h"

#include <memory>

// The new content kept until it is written over the target in place: where no new file can
// stand in for it.
std::unique_ptr<SaveStrategy> OverwriteInPlace(std::unique_ptr<HeldTarget> target);

// The new content written to a file of its own beside the target, which takes the target's
// place in one step; null, with target left as it was, where no such file can be made.
std::unique_ptr<SaveStrategy> ReplaceByNewFile(std::unique_ptr<HeldTarget> &target);
