#include "TempFolder.h"

#include "Exception.h"
#include "Win32Text.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <windows.h>

TempFolder::TempFolder()
{
    wchar_t base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    const std::string folder = length > 0 && length <= MAX_PATH ? Narrow(std::wstring_view(base, length)) : ".\\";
    // A name no one can guess, made anew while another has it: the folder inherits the
    // user's temporary folder's access, which admits the user alone.
    std::random_device random;
    for (int tries = 0;; ++tries) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        std::string path = folder + "varnu2brelloc-cli." + suffix;
        if (::CreateDirectoryW(ApiPath(path).c_str(), nullptr)) {
            path_ = std::move(path);
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS || tries == 100)
            throw CreateError(path, LastErrorText());
    }
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(std::u8string(path_.begin(), path_.end())), ignored);
}
