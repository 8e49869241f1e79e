#include "FileContent.h"

#include "Exception.h"

// A file that is open cannot be replaced, and the save replaces it: here the file is read
// into memory at once, and no descriptor is ever kept.
FileContent::FileContent(const FileReader &reader)
    : size_(reader.Size()), read_(reader.Identity().Read())
{
    readWhole(reader);
}

bool FileContent::ReadsFromTheFile()
{
    return false;
}

void FileContent::readHandle(std::size_t, char *, std::size_t) const
{
    throw ReadError();
}

void FileContent::closeHandle()
{
}
