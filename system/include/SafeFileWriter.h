#pragma once

#include "Pump.h"
#include "SaveTarget.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Replaces the whole content of a file, so that the file holds either its previous content
// or all of the new one, never a part. How is planned once, when the writer is made (see
// PlanSave): the writer forwards to the strategy chosen.
//
// Constructing the writer opens the target for writing and locks it against other
// writers (on Windows: opens it without sharing, and refuses a read-only, hidden or system
// file): when that fails, nothing is written and "Cannot create file ..." is thrown. Given
// a target a run read (SaveTarget), the writer replaces that file and no other: on
// POSIX it goes from the folder found when the file was read to the file's own name there,
// following no symbolic link, and wherever the name no longer names that file as it was
// read (moved, removed, replaced, written to), it throws the create error that says the
// file was changed by another program, creating nothing. The new content then goes to a
// file of its own beside the target (a symbolic link stays a link), which carries the
// target's owner, permissions and attributes (on POSIX its ACL and extended attributes too;
// when those cannot be copied, "Cannot create file ..." is thrown) and takes the target's
// place in one step on Commit, after it is on disk, the target's last check coming right
// before that step. Where no such file can stand in for the target (the folder admits no new
// file or lets no name be removed, such as an append-only one, or on Windows the file has
// other names), the content is kept until it is written over the target in place, once the
// space is reserved and the size limit (RLIMIT_FSIZE) allows it; another program that
// appends to, shortens, moves or removes the target during that overwrite stops it with the
// changed error; on Linux a write lease, where one can be had, makes another program's open
// or truncation wait until the overwrite is done. Any other
// failure to make the new file throws "Cannot create file ..." with the system's reason, as
// does a replacement that another program's handle on the target prevents (Windows). Where
// the new file must have a name from the start, a signal that would end the program stops
// the writing, the name goes, and then the signal takes effect. Any failure to write throws
// "Stream write error"; a writer destroyed without Commit leaves the target as it was and
// nothing beside it. A file the program holds open itself (FileSharing::HeldByTheProgram,
// told by the identity read) is shared with that handle throughout, and on Windows takes
// the new content over its own bytes on Commit, since nothing can take its place.
class SaveStrategy;

class SafeFileWriter
{
public:
    explicit SafeFileWriter(const SaveTarget &target);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // Appends bytes to the new content.
    void Write(std::string_view bytes);

    // Makes the new content the file's, flushed to disk. The writer is done afterwards.
    // pump is called meanwhile: between the pieces where the content goes over the target
    // in place (a signal that would end the program, see DeferredSignals, then takes effect
    // once the whole content is there), and while a thread of the writer's own waits for
    // the disk.
    void Commit(const Pump &pump = Pump::None());

    // POSIX, for SaveBatch, which flushes the new content of many saves to disk at once: the
    // new file (-1 where the content goes over the target in place) and the target's folder;
    // and Commit without the flush of the new file before it takes the name nor of the
    // folder after, which the caller makes before and after.
    int NewFileDescriptor() const;
    int FolderDescriptor() const;
    void CommitFlushedByCaller();

private:
    std::unique_ptr<SaveStrategy> strategy_;
};
