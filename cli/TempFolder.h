#pragma once

#include <string>

// A fresh folder of the user's own under $TMPDIR (else /tmp), removed with its content.
class TempFolder
{
public:
    // Throws "Cannot create file "<folder>". <reason>" when none can be made.
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Path() const { return path_; }

private:
    std::string path_;
};
