#pragma once

#include <string>

// While it lives, a signal that would end the program (an interrupt, a termination request,
// a hang-up, a quit, an alarm, the users' signals, a processor time limit and the rest that
// a save holds back) first removes the file and then the folder, and then ends the program
// as it would have: the whole standard input kept in a temporary folder is not left behind
// by a Ctrl-C. A signal the program ignores stays ignored. On Windows, Ctrl+C and
// Ctrl+Break stop the run instead (InterruptArrived), and the run removes both as it
// unwinds: the files it holds open could not be removed before.
class InterruptCleanup
{
public:
    InterruptCleanup(const std::string &file, const std::string &folder);
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup &) = delete;
    InterruptCleanup &operator=(const InterruptCleanup &) = delete;
};

// What a run throws between its pieces once an interrupt has arrived.
struct Interrupted
{};

// Whether an interrupt has arrived that the run must end on. Never on POSIX, where the
// signal itself ends the program.
bool InterruptArrived();

// Throws Interrupted when an interrupt has arrived.
void StopIfInterrupted();

// The exit status of a program an interrupt ended.
int InterruptedStatus();
