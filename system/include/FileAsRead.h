#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// How a run shares the file it converts with other handles on it.
enum class FileSharing {
    // A user's file, which other programs may have open: shared with readers only while it
    // is read, with no one while it is replaced, which a new file does in one step.
    Guarded,
    // A file the program made for itself and holds open meanwhile, so that the system
    // deletes it when the program ends, however it ends (Windows; on POSIX no handle stands
    // in the way, and this is Guarded): every access is shared, and the new content is
    // written over the file in place of taking its place.
    HeldByTheProgram,
};

// Which file a run read, and how it stood then, so that the save replaces that file and no
// other, and only while it is as it was read. On POSIX: the real file's folder, held open,
// and the file's own name in it (the symbolic links on the way were followed once, when the
// file was opened), with its device and inode, size, modification and change times. On
// Windows: the volume serial number and file index, size and last-write time.
class FileAsRead
{
public:
    // What the system tells of a file, in its own units.
    struct State
    {
        std::uint64_t device = 0; // st_dev; the volume serial number
        std::uint64_t index = 0;  // st_ino; the file index
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0; // st_ctime; none on Windows

        // What tells the file from every other, whatever names reach it.
        std::pair<std::uint64_t, std::uint64_t> WhichFile() const { return {device, index}; }
        bool SameFile(const State &other) const { return WhichFile() == other.WhichFile(); }
        // The same file with the same bytes, as far as the system can tell: a rename alone
        // changes the change time.
        bool SameContent(const State &other) const
        {
            return SameFile(other) && size == other.size && modified == other.modified;
        }
        bool operator==(const State &other) const = default;
    };

    // None: a save that finds the file by its path, as a save of a text not read from it.
    FileAsRead() = default;

    // The identity of the file open as handle (a descriptor on POSIX, a HANDLE on Windows),
    // opened through path. On POSIX the file is then looked for by its real name in its
    // folder; where it is not found there, the identity has no folder (Folder() is -1). On
    // Windows the file is marked as this process's, by path and by its volume and index,
    // while any copy of the identity lives: where a run of another process holds either
    // mark, "Cannot open file ..." is thrown with the system's text for a sharing violation.
    // With handle -1 (nothing open yet) only the path is marked.
    static FileAsRead OfOpenFile(std::intptr_t handle, const std::string &path);

    // What the system tells now of the file open as handle; false where it cannot tell.
    static bool StateOf(std::intptr_t handle, State &state);

    // What the system tells now of the file path names, symbolic links followed; false where
    // it cannot tell (no such file, say). On Windows the file is opened without access, so
    // that a file another program holds open is told of too.
    static bool StateOfPath(const std::string &path, State &state);

    // POSIX: what the system tells now of the entry name in folder, not following a symbolic
    // link; false where there is none. Always false on Windows.
    static bool StateAt(std::intptr_t folder, const std::string &name, State &state);

    // The same file, shared as sharing says.
    FileAsRead SharedAs(FileSharing sharing) const
    {
        FileAsRead shared = *this;
        shared.sharing_ = sharing;
        return shared;
    }
    FileSharing Sharing() const { return sharing_; }

    bool Known() const { return held_ != nullptr; }
    // POSIX: a descriptor of the real file's folder, or -1; -1 on Windows.
    std::intptr_t Folder() const { return held_ ? held_->folder : -1; }
    // POSIX: where Folder() is -1 because the folder could not be opened (a path too long,
    // no descriptor left), the errno value of that failure; 0 where the file was not found.
    int FolderError() const { return held_ ? held_->folderError : 0; }
    // The real file's own name in that folder.
    const std::string &Name() const { return held_->name; }
    // How the file stood when it was opened.
    const State &Read() const { return held_->state; }

private:
    struct Held
    {
        Held(std::intptr_t folder, std::intptr_t file, std::string name, const State &state, int folderError = 0);
        ~Held();
        Held(const Held &) = delete;
        Held &operator=(const Held &) = delete;

        std::intptr_t folder;
        // POSIX: the file itself, held so that its inode cannot pass to another file (O_PATH).
        std::intptr_t file;
        std::string name;
        State state;
        int folderError;
        // Windows: the names of the file's marks as this process's (see OfOpenFile).
        std::vector<std::string> marks;
    };

    std::shared_ptr<const Held> held_;
    FileSharing sharing_ = FileSharing::Guarded;
};
