#include "AccessCopy.h"
#include "DeferredSignals.h"
#include "FolderNames_posix.h"
#include "Exception.h"
#include "InPlaceWrite_posix.h"
#include "RawBuffer.h"
#include "SaveRoom_posix.h"
#include "SaveStrategies_posix.h"
#include "WhilePumping.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The new content in a file of its own beside the target, carrying the target's owner,
// permissions, ACL and extended attributes, which takes the target's place in one step on
// Finish, after it is on disk, the target's last check coming right before that step.
class NewFile final : public SaveStrategy
{
public:
    explicit NewFile(std::unique_ptr<HeldTarget> target) : target_(std::move(target)) {}

    // Makes the new file; false, with nothing left behind, where none can stand in.
    bool Open();
    std::unique_ptr<HeldTarget> GiveBack() { return std::move(target_); }

    void Write(std::string_view bytes) override;
    void Finish(const Pump &pump) override
    {
        RunWhilePumping([&] { commit(true); }, pump);
    }
    int NewFileDescriptor() const override { return newFile_.get(); }
    int FolderDescriptor() const override { return target_->Folder(); }
    void FinishFlushedByCaller() override { commit(false); }

private:
    void name();
    void commit(bool flush);
    void overwriteFromNewFile();

    std::unique_ptr<HeldTarget> target_;
    const std::size_t largest_ = LargestFileAllowed();
    std::size_t written_ = 0;
    FileDescriptor newFile_;
    // While the new file has a name from the start, the signals that would end the program
    // wait until that name is gone. Outlives the name.
    std::optional<DeferredSignals> namedHold_;
    // Its hidden name: from the start where the file system makes no unnamed file, else only
    // from the moment before it replaces the target.
    OwnedName newName_;
};

// Unnamed where the file system allows it, so that nothing is left behind if the program ends
// before Finish.
bool NewFile::Open()
{
    const int folder = target_->Folder();
    const struct stat &status = target_->Status();
    FileDescriptor fd(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    // The file is named through /proc on Finish; without /proc a named file stands in. Once
    // /proc has answered it is taken to stay: a folder of files asks once.
    static std::atomic<bool> procAnswered{false};
    if (fd.get() >= 0 && !procAnswered.load(std::memory_order_relaxed)) {
        if (::access(ProcName(fd.get()).c_str(), F_OK) == 0)
            procAnswered.store(true, std::memory_order_relaxed);
        else
            fd = FileDescriptor();
    }
    OwnedName name;
    if (fd.get() < 0) {
        // Refused (EOPNOTSUPP, EISDIR, EINVAL: no unnamed files here), or the folder admits
        // no new file at all, which the named file finds out too. From its naming on, a
        // signal that would end the program waits for the name's removal.
        namedHold_.emplace();
        if (DeferredSignals::Arrived())
            throw WriteError();
        for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
            std::string hidden = HiddenName(target_->Name());
            fd = FileDescriptor(
                ::openat(folder, hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (fd.get() >= 0)
                name = OwnedName(folder, std::move(hidden));
            else if (errno != EEXIST)
                break;
        }
        if (fd.get() < 0) {
            namedHold_.reset();
            return false;
        }
    }
    // Giving the file another owner needs privileges; without them the target is
    // overwritten in place, which keeps everything it carries.
    if (::fchown(fd.get(), status.st_uid, status.st_gid) != 0 || ::fchmod(fd.get(), status.st_mode & 07777) != 0) {
        // The name goes before the signals held for it are let through.
        name = OwnedName();
        namedHold_.reset();
        return false;
    }
    // A copy that fails (an input/output error, no space for the attributes) fails the save
    // before anything is written rather than quietly losing what the file carries.
    const std::string &path = target_->Path();
    if (const int err = CopyAccessAndAttributes(path, target_->Fd(), path, fd.get()); err != 0)
        throw CreateError(path, SystemErrorText(err));
    newFile_ = std::move(fd);
    newName_ = std::move(name);
    return true;
}

void NewFile::Write(std::string_view bytes)
{
    // Past the size limit the write would fail half done, or the program end on SIGXFSZ.
    if (bytes.size() > largest_ - std::min(largest_, written_))
        throw WriteError();
    // A signal held while the new file has a name: the run stops, the name goes, and the
    // signal takes effect.
    if (namedHold_ && DeferredSignals::Arrived())
        throw WriteError();
    if (!WriteAllAt(newFile_.get(), written_, bytes))
        throw WriteError();
    written_ += bytes.size();
}

// Links the finished, flushed unnamed file into the folder under a fresh hidden name, the
// moment before that name replaces the target.
void NewFile::name()
{
    const std::string from = ProcName(newFile_.get());
    const int folder = target_->Folder();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string hidden = HiddenName(target_->Name());
        if (::linkat(AT_FDCWD, from.c_str(), folder, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            newName_ = OwnedName(folder, std::move(hidden));
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw WriteError();
}

// The new file takes the name in one step: exchanged with what the name holds, which must
// then prove to be the file read, as it was read, or it gets its name back. Where the file
// system exchanges no names, a plain rename follows the last check instead. Without flush
// the caller flushes the new file before and the folder after.
void NewFile::commit(bool flush)
{
    if (flush && ::fsync(newFile_.get()) != 0)
        throw WriteError();
    const int folder = target_->Folder();
    const char *const name = target_->Name().c_str();
    const std::string &path = target_->Path();
    {
        // Between naming the new file and the old one's removal, the signals that would end
        // the program wait: they leave no name beside the file.
        const DeferredSignals held;
        if (newName_.empty())
            this->name();
        const char *const hidden = newName_.get().c_str();
        target_->CheckUnchanged();
        if (::renameat2(folder, hidden, folder, name, RENAME_EXCHANGE) == 0) {
            // The change time went with the rename; the rest tells whether it is the file read.
            FileAsRead::State out;
            if (!FileAsRead::StateAt(folder, newName_.get(), out) || !out.SameContent(target_->Identity().Read())) {
                if (::renameat2(folder, hidden, folder, name, RENAME_EXCHANGE) != 0)
                    newName_.release(); // the other program's file is not ours to remove
                throw ChangedError(path);
            }
            // The hidden name holds the old file now.
            newName_ = OwnedName();
        } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
            if (::renameat(folder, hidden, folder, name) == 0)
                newName_.release();
            else if (errno == EBUSY)
                overwriteFromNewFile();
            else
                throw WriteError();
        } else if (errno == ENOENT) {
            throw ChangedError(path);
        } else if (errno == EBUSY) {
            overwriteFromNewFile();
        } else {
            throw WriteError();
        }
    }
    // After fsync, closing has nothing left to report.
    newFile_ = FileDescriptor();
    // No name of ours is left: what was held takes effect.
    namedHold_.reset();
    if (flush)
        SyncFolder(folder);
}

// A file that cannot be renamed over (mounted on its own where the mount could not be told
// beforehand): the new file's content goes over it in place instead.
void NewFile::overwriteFromNewFile()
{
    newName_ = OwnedName();
    RawBuffer<char> buffer;
    buffer.resize(kKeptBlock);
    InPlaceWrite write(*target_, largest_);
    write.Write(
        written_,
        [&](std::size_t offset) {
            const std::size_t count = std::min(kKeptBlock, written_ - offset);
            std::size_t got = 0;
            while (got < count) {
                const ssize_t read =
                    ::pread(newFile_.get(), buffer.data() + got, count - got, static_cast<off_t>(offset + got));
                if (read < 0 && errno == EINTR)
                    continue;
                if (read <= 0)
                    throw WriteError();
                got += static_cast<std::size_t>(read);
            }
            return std::string_view(buffer.data(), count);
        },
        Pump::None());
    write.Flush();
}

} // namespace

std::unique_ptr<SaveStrategy> ReplaceByNewFile(std::unique_ptr<HeldTarget> &target)
{
    auto save = std::make_unique<NewFile>(std::move(target));
    if (save->Open())
        return save;
    target = save->GiveBack();
    return nullptr;
}
