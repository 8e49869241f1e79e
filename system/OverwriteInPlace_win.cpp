#include "Exception.h"
#include "InPlaceWrite_win.h"
#include "SaveStrategies_win.h"
#include "WhilePumping.h"

#include <string>

namespace {

// A file with other names, or one whose owner a new file cannot have: the target, held
// without sharing on Finish, so that no other Windows program may write it meanwhile, takes
// the new content over its own bytes.
class InPlace final : public SaveStrategy
{
public:
    InPlace(std::unique_ptr<HeldTarget> target, std::unique_ptr<TemporaryFile> content)
        : target_(std::move(target)), content_(std::move(content))
    {}

    void Write(std::string_view bytes) override
    {
        if (content_->Valid()) {
            if (content_->Write(bytes))
                return;
            // A disk too full to keep the content beside a file saved in place: it waits in
            // memory instead, so that a save whose growth alone fits still goes through.
            const DWORD error = ::GetLastError();
            if ((error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL) || !content_->ReadAll(pending_))
                throw WriteError();
            content_->Drop();
        }
        pending_.append(bytes);
    }

    void Finish(const Pump &pump) override
    {
        RunWhilePumping(
            [&] {
                target_->Hold();
                // The last look at the file, while no other program may open it.
                target_->CheckAsRead();
                if (content_->Valid()) {
                    CopyOver(*target_, *content_);
                } else {
                    std::string_view rest = pending_;
                    OverwriteInPlace(*target_, rest.size(), [&] {
                        const std::string_view piece = rest.substr(0, kCopyPieceBytes);
                        rest.remove_prefix(piece.size());
                        return piece;
                    });
                }
                if (!::FlushFileBuffers(target_->Handle()))
                    throw WriteError();
            },
            pump);
    }

private:
    const std::unique_ptr<HeldTarget> target_;
    const std::unique_ptr<TemporaryFile> content_;
    // The content, where no file could keep it.
    std::string pending_;
};

} // namespace

std::unique_ptr<SaveStrategy> OverwriteInPlace(std::unique_ptr<HeldTarget> target,
                                               std::unique_ptr<TemporaryFile> content)
{
    return std::make_unique<InPlace>(std::move(target), std::move(content));
}
