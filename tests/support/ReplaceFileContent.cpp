/*
 * Writes the chunks in order through one SafeFileWriter and commits after the last.
 */
#include "ReplaceFileContent.h"

#include "SafeFileWriter.h"

void ReplaceFileContent(const std::string &path, std::initializer_list<std::string_view> chunks)
{
    SafeFileWriter writer(path);
    for (const std::string_view chunk : chunks)
        writer.Write(chunk);
    writer.Commit();
}
