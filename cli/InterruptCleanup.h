#pragma once

#include <string>

// While it lives, an interrupt, a termination request or a hang-up first removes the file
// and then the folder, and then ends the program as the signal does: the whole standard
// input kept in a temporary folder is not left behind by a Ctrl-C.
class InterruptCleanup
{
public:
    InterruptCleanup(const std::string &file, const std::string &folder);
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup &) = delete;
    InterruptCleanup &operator=(const InterruptCleanup &) = delete;
};
