#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// Replaces the whole content of a file, so that the file holds either its previous content
// or all of the new one, never a part.
//
// Constructing the writer opens the target for writing and locks it against other
// writers (on Windows: opens it without sharing, and refuses a read-only, hidden or system
// file): when that fails, nothing is written and "Cannot create file ..." is thrown. The
// new content then goes to a file of its own beside the target (a symbolic link is
// followed to its end, and stays a link), which carries the target's owner, permissions
// and attributes (on POSIX its ACL and extended attributes too; when those cannot be
// copied, "Cannot create file ..." is thrown) and takes the target's place in one step on
// Commit. Where no such file can stand in for the target, the content is kept until
// Commit, which reserves the space in the target before overwriting it in place. Any
// failure to write throws "Stream write error"; a writer destroyed without Commit leaves
// the target as it was and nothing beside it.
class SafeFileWriter
{
public:
    explicit SafeFileWriter(const std::string &path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // Appends bytes to the new content.
    void Write(std::string_view bytes);

    // Makes the new content the file's, flushed to disk. The writer is done afterwards.
    void Commit();

    // Calls observer with the name of each step of a replacement as it is reached
    // ("replace": the new file is complete, the target not yet touched; "replaced"), so that
    // a test can end the process at a known step. Null stops it.
    static void ObserveSteps(void (*observer)(const char *step));

private:
    class Impl;
    static void Observe(const char *step);
    std::unique_ptr<Impl> impl_;
};

// The whole new content at once: the concatenated chunks.
void ReplaceFileContent(const std::string &path, std::initializer_list<std::string_view> chunks);
