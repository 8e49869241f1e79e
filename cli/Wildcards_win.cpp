#include "Wildcards.h"

#include "Win32Text.h"

#include <algorithm>
#include <windows.h>

namespace {

// Closes a search handle from FindFirstFileExW once.
class FindHandle
{
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::FindClose(handle_);
    }
    FindHandle(const FindHandle &) = delete;
    FindHandle &operator=(const FindHandle &) = delete;

    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

std::vector<std::string> ExpandWildcards(const std::string &argument)
{
    const std::size_t nameStart = argument.find_last_of("\\/:") + 1; // 0 when there is none
    if (argument.find_first_of("*?", nameStart) == std::string::npos)
        return {argument};
    const std::string folder = argument.substr(0, nameStart);
    WIN32_FIND_DATAW found;
    const FindHandle search(
        ::FindFirstFileExW(Widen(argument).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    std::vector<std::string> names;
    if (search.Get() != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(folder + Narrow(found.cFileName));
        } while (::FindNextFileW(search.Get(), &found));
    }
    if (names.empty())
        return {argument};
    std::sort(names.begin(), names.end());
    return names;
}
