#include "Exception.h"
#include "InPlaceWrite_posix.h"
#include "RawBuffer.h"
#include "SaveRoom_posix.h"
#include "SaveStrategies_posix.h"
#include "WhilePumping.h"

#include <algorithm>
#include <vector>

namespace {

// The content is kept in blocks of kKeptBlock bytes: each its own mapping, faulted in as
// huge pages, and never moved as it grows. Where the size limit (RLIMIT_FSIZE) allows it,
// and once the space is reserved, it goes over the target a piece at a time on Finish.
class InPlace final : public SaveStrategy
{
public:
    explicit InPlace(std::unique_ptr<HeldTarget> target) : target_(std::move(target)), write_(*target_, largest_) {}

    void Write(std::string_view bytes) override
    {
        // Past the size limit the write would fail half done, or the program end on SIGXFSZ.
        if (bytes.size() > largest_ - std::min(largest_, written_))
            throw WriteError();
        written_ += bytes.size();
        while (!bytes.empty()) {
            if (kept_.empty() || kept_.back().size() == kKeptBlock) {
                kept_.emplace_back();
                kept_.back().reserve(kKeptBlock);
            }
            RawBuffer<char> &block = kept_.back();
            const std::size_t count = std::min(bytes.size(), kKeptBlock - block.size());
            block.append(bytes.data(), count);
            bytes.remove_prefix(count);
        }
    }

    // The overwrite here, the pump between its pieces; then the flush on a thread of its own.
    void Finish(const Pump &pump) override
    {
        // Every block but the last is full.
        write_.Write(
            written_,
            [&](std::size_t offset) {
                const RawBuffer<char> &block = kept_[offset / kKeptBlock];
                const std::size_t start = offset % kKeptBlock;
                return std::string_view(block.data() + start, block.size() - start);
            },
            pump);
        kept_.clear();
        RunWhilePumping([&] { write_.Flush(); }, pump);
    }

    int FolderDescriptor() const override { return target_->Folder(); }

private:
    const std::unique_ptr<HeldTarget> target_;
    const std::size_t largest_ = LargestFileAllowed();
    InPlaceWrite write_;
    std::size_t written_ = 0;
    std::vector<RawBuffer<char>> kept_;
};

} // namespace

std::unique_ptr<SaveStrategy> OverwriteInPlace(std::unique_ptr<HeldTarget> target)
{
    return std::make_unique<InPlace>(std::move(target));
}
