#include "TempFolder.h"

#include "Win32Text.h"

#include <cstdio>
#include <random>
#include <windows.h>

TempFolder::TempFolder()
{
    wchar_t base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    const std::string folder = length > 0 && length <= MAX_PATH ? Narrow(std::wstring_view(base, length)) : ".\\";
    // A start no one can guess; a file under a name taken is not created (CREATE_NEW).
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06x%06x", static_cast<unsigned>(random() & 0xFFFFFFu),
                  static_cast<unsigned>(random() & 0xFFFFFFu));
    path_ = folder + "varnu2brelloc-cli." + suffix;
}

std::string TempFolder::File(const std::string &name)
{
    files_.push_back(path_ + "." + name);
    return files_.back();
}

// The files given out are deleted by the system with the handles that hold them; one that
// was never held (its creation failed part way) goes here.
TempFolder::~TempFolder()
{
    for (const std::string &file : files_)
        ::DeleteFileW(ApiPath(file).c_str());
}
