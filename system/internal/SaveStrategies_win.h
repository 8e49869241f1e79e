#pragma once

#include "FileSecurity_win.h"
#include "HeldTarget_win.h"
#include "SaveStrategy.h"
#include "TemporaryFile_win.h"

#include <memory>

// The new content in a file of its own beside the target, carrying the target's security
// (given it here), which takes the target's place in one step on Finish.
std::unique_ptr<SaveStrategy> ReplaceByNewFile(std::unique_ptr<HeldTarget> target,
                                               std::unique_ptr<TemporaryFile> newFile,
                                               std::unique_ptr<FileSecurity> oldSecurity);

// The new content kept in a file of its own (content, where one could be had) or in memory,
// until it is written over the target in place on Finish.
std::unique_ptr<SaveStrategy> OverwriteInPlace(std::unique_ptr<HeldTarget> target,
                                               std::unique_ptr<TemporaryFile> content);

// A file the program holds open itself, which nothing can take the place of: the new content
// kept in content until it goes over the file's own bytes on Finish.
std::unique_ptr<SaveStrategy> WriteOverHeldFile(std::unique_ptr<HeldTarget> target,
                                                std::unique_ptr<TemporaryFile> content);
