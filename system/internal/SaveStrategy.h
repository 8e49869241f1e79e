#pragma once

#include "Pump.h"
#include "SaveTarget.h"

#include <memory>
#include <string_view>

// One way of giving a file its whole new content, chosen for the file by PlanSave: a new
// file that takes the target's place, the content kept until it is written over the target
// in place, or (Windows) written over a file the program holds itself. A strategy destroyed
// before Finish leaves the target as it was and nothing beside it.
class SaveStrategy
{
public:
    virtual ~SaveStrategy() = default;

    // Appends bytes to the new content.
    virtual void Write(std::string_view bytes) = 0;

    // Makes the new content the file's, flushed to disk. pump is called between the pieces
    // written over the file on this thread, and while a thread of the strategy's own waits
    // for the disk, which takes seconds for a big file.
    virtual void Finish(const Pump &pump) = 0;

    // POSIX, for SaveBatch (see SafeFileWriter): the new file, -1 where there is none; its
    // folder; and Finish without the flushes of the new file and the folder.
    virtual int NewFileDescriptor() const { return -1; }
    virtual int FolderDescriptor() const { return -1; }
    virtual void FinishFlushedByCaller() { Finish(Pump::None()); }
};

// Opens and checks the target once, looks once at what decides how it can be saved (its
// other names, a mount of its own, a folder that keeps every name, the owner a new file
// could have), and returns the strategy for it. Throws the create or changed error where
// the target cannot be saved at all.
std::unique_ptr<SaveStrategy> PlanSave(const SaveTarget &target);
