#include "FileMapping.h"

#include <system_error>
#include <thread>
#include <utility>

void FileMapping::ReleaseInBackground(FileMapping &&mapping)
{
    constexpr std::size_t kBig = std::size_t(16) << 20;
    FileMapping released(std::move(mapping));
    if (released.size_ < kBig)
        return;
    try {
        std::thread([held = std::move(released)] {}).detach();
    } catch (const std::system_error &) {
        // No thread to be had: released here, when it goes out of scope.
    }
}
