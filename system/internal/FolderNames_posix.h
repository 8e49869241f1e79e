#pragma once

#include <string>
#include <unistd.h>
#include <utility>

// Flushes the folder's entries to disk, where it can be opened to do so.
void SyncFolder(int folder);

// A fresh ".<name>.XXXXXX" with six random letters. A long name is cut short so that the
// hidden one stays within the length a folder entry may have.
std::string HiddenName(const std::string &name);

// The name through which an open file without a name of its own can be linked into a folder.
std::string ProcName(int fd);

// A name in the folder that is removed with its owner unless it was given up.
class OwnedName
{
public:
    OwnedName() = default;
    OwnedName(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    ~OwnedName()
    {
        if (!name_.empty())
            ::unlinkat(folder_, name_.c_str(), 0);
    }
    OwnedName(OwnedName &&other) noexcept : folder_(other.folder_), name_(std::exchange(other.name_, {})) {}
    OwnedName &operator=(OwnedName &&other) noexcept
    {
        OwnedName(std::move(other)).swap(*this);
        return *this;
    }
    void swap(OwnedName &other) noexcept
    {
        std::swap(folder_, other.folder_);
        name_.swap(other.name_);
    }
    bool empty() const { return name_.empty(); }
    const std::string &get() const { return name_; }
    void release() { name_.clear(); }

private:
    int folder_ = -1;
    std::string name_;
};
