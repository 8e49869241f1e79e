#include "Wildcards.h"

#include "Win32Handle.h"
#include "Win32Text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <windows.h>

namespace {

// A search handle from FindFirstFileExW, closed once by FindClose.
struct FindHandleTraits : Win32HandleTraits
{
    static bool Close(HANDLE handle) { return ::FindClose(handle) != 0; }
};
using FindHandle = UniqueHandle<FindHandleTraits>;

// The UTF-16 unit in upper case, as the file system compares names.
wchar_t Upper(wchar_t c)
{
    return static_cast<wchar_t>(reinterpret_cast<std::uintptr_t>(::CharUpperW(reinterpret_cast<LPWSTR>(c))));
}

// Whether name matches pattern, * standing for any run of units and ? for one, case
// aside. FindFirstFileExW matches short 8.3 names too ("a.csv_old" is "ACSV_O~1.CSV"),
// so each name it finds is matched again by its long name alone.
bool Matches(std::wstring_view pattern, std::wstring_view name)
{
    // "*.*" is every name, with or without a dot, as the shells take it.
    if (pattern == L"*.*")
        pattern = L"*";
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::wstring_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || Upper(pattern[p]) == Upper(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::wstring_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool IsHelpSwitch(const std::string &argument)
{
    return argument == "/?";
}

std::vector<std::string> ExpandWildcards(const std::string &argument)
{
    // A switch in the Windows way ("/?") names no files, not even those of the drive's root.
    if (argument.size() == 2 && argument[0] == '/')
        return {argument};
    const std::size_t nameStart = argument.find_last_of("\\/:") + 1; // 0 when there is none
    if (argument.find_first_of("*?", nameStart) == std::string::npos)
        return {argument};
    const std::string folder = argument.substr(0, nameStart);
    const std::wstring pattern = Widen(argument.substr(nameStart));
    WIN32_FIND_DATAW found;
    const FindHandle search(
        ::FindFirstFileExW(Widen(argument).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    std::vector<std::string> names;
    if (search.valid()) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && Matches(pattern, found.cFileName))
                names.push_back(folder + Narrow(found.cFileName));
        } while (::FindNextFileW(search.get(), &found));
    }
    if (names.empty())
        return {argument};
    std::sort(names.begin(), names.end());
    return names;
}
