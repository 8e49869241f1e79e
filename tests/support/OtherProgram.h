#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

// Another program, in a process of its own (forked from the test, as the test's user), that
// waits until it is told to act on a file, acts, and says when it is done; an open of the
// file that a lease holds back keeps it waiting meanwhile.
class OtherProgram
{
public:
    explicit OtherProgram(const std::function<void()> &act);
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Tells it to act, then waits until it is done, or held back: until another process's
    // lease on the file that path names is being broken. False where it is held back.
    bool ActOn(const std::string &path);

    // Waits for it to end.
    void Finish();

private:
    pid_t child_ = -1;
    int go_ = -1;
    int done_ = -1;
};

// Whether a lease on the file at path is being broken, by the system's list of locks.
bool LeaseBreaking(const std::string &path);
