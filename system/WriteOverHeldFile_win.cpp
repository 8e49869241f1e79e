#include "Exception.h"
#include "InPlaceWrite_win.h"
#include "SaveStrategies_win.h"
#include "WhilePumping.h"

namespace {

// A kill before or during Finish leaves nothing of the file: its holder deletes it, and the
// new content's file is still marked for deletion. Shared with the handle that holds the
// file, the target keeps its security: only its bytes change.
class OverHeldFile final : public SaveStrategy
{
public:
    OverHeldFile(std::unique_ptr<HeldTarget> target, std::unique_ptr<TemporaryFile> content)
        : target_(std::move(target)), content_(std::move(content))
    {}

    void Write(std::string_view bytes) override
    {
        if (!content_->Write(bytes))
            throw WriteError();
    }

    void Finish(const Pump &pump) override
    {
        RunWhilePumping([&] { CopyOver(*target_, *content_); }, pump);
    }

private:
    const std::unique_ptr<HeldTarget> target_;
    const std::unique_ptr<TemporaryFile> content_;
};

} // namespace

std::unique_ptr<SaveStrategy> WriteOverHeldFile(std::unique_ptr<HeldTarget> target,
                                                std::unique_ptr<TemporaryFile> content)
{
    return std::make_unique<OverHeldFile>(std::move(target), std::move(content));
}
