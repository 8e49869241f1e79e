#include "Exception.h"
#include "SaveStrategies_win.h"

namespace {

// The user's folder for temporary files, with its final separator; empty where there is none.
std::wstring TemporaryFolder()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    return length > 0 && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

} // namespace

// A file with other names would be parted from them by a replacement, and one whose owner a
// new file cannot have would be taken from its owner: both are written over in place, as is
// a file where no new file can be made beside it. The program's own file keeps its security:
// the new content is copied into it. The room on the disk is looked at when the content goes
// over the file, the last moment before it counts.
std::unique_ptr<SaveStrategy> PlanSave(const SaveTarget &saved)
{
    auto target = std::make_unique<HeldTarget>(saved);
    const std::wstring folder = FolderOf(target->FinalPath());
    const bool oneName = target->Old().nNumberOfLinks == 1;
    auto content = std::make_unique<TemporaryFile>();
    if (oneName && target->OwnFile() && content->Open(folder, true, saved.Path()))
        return WriteOverHeldFile(std::move(target), std::move(content));
    if (oneName && !target->OwnFile()) {
        auto security = std::make_unique<FileSecurity>(target->Handle());
        if (security->Error() != ERROR_SUCCESS)
            throw CreateError(saved.Path(), SystemErrorText(static_cast<int>(security->Error())));
        if (MayOwn(security->Owner()) && content->Open(folder, true, saved.Path())) {
            if (const DWORD error = CopySecurity(*security, content->Handle()); error != ERROR_SUCCESS) {
                content->Drop();
                throw CreateError(saved.Path(), SystemErrorText(static_cast<int>(error)));
            }
            return ReplaceByNewFile(std::move(target), std::move(content), std::move(security));
        }
    }
    // The content waits in a file of its own, beside the target or else in the user's
    // temporary folder, so that it is not held in memory; in memory where neither takes one.
    if (oneName || !content->Open(folder, false, saved.Path())) {
        if (const std::wstring temporary = TemporaryFolder(); !temporary.empty())
            content->Open(temporary, false, saved.Path());
    }
    return OverwriteInPlace(std::move(target), std::move(content));
}
