/*
 * Reads a file back behind leading free units, keeping its text only if its length equals bytes
 * and its breaks are normalised.
 */
#include "SavedFile.h"

#include "Exception.h"
#include "FileReader.h"
#include "LineBreaks.h"

RawBuffer<char> SavedFile::ReadBack(std::size_t leading) const
{
    RawBuffer<char> read;
    try {
        const FileReader reader(path);
        reader.ReadAll(read, leading);
    } catch (const Exception &) {
        read.clear();
    }
    const std::size_t length = read.size() >= leading ? read.size() - leading : 0;
    const BreakCounts counts = CountBreaks(read.data() + leading, length);
    // A lone LF gives lfs 1 but pairs 0, so the text is dropped.
    if (length != bytes || counts.nul || !counts.Normalised() || (length > 0 && !counts.endsWithBreak))
        read.resize(leading);
    return read;
}
