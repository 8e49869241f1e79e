#pragma once

#include <string>
#include <vector>

// A fresh place of the user's own for a run's temporary files, removed with them. On POSIX a
// folder under $TMPDIR (else /tmp). On Windows no folder, which a killed run would leave
// behind: names of their own in the user's temporary folder (%TEMP%, whose access admits
// the user alone), for files the system deletes when the run ends however it ends.
class TempFolder
{
public:
    // Throws "Cannot create file "<folder>". <reason>" when none can be made.
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    // The folder (POSIX), or the start of every name given out (Windows).
    const std::string &Path() const { return path_; }

    // The path of a new file called name in this place, removed with it.
    std::string File(const std::string &name);

private:
    std::string path_;
    std::vector<std::string> files_;
};
