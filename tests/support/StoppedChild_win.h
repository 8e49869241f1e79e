#pragma once

#include <string>
#include <windows.h>

// A program beside this test's own, run as a child that says on a pipe the step it stopped
// at and waits there, so that a test ends it at the same point every time.
class StoppedChild
{
public:
    struct Start
    {
        std::wstring program;   // its file name, beside this test's program
        std::wstring arguments; // after the program's name on its command line
        // Its standard input and output; this process's where not given.
        HANDLE input = nullptr;
        HANDLE output = nullptr;
        // What it says comes on its standard error where true, else on its standard output.
        bool saysOnError = false;
        // Its environment block (UTF-16, each entry ended by a NUL, the block by another);
        // this process's where empty.
        std::wstring environment;
        // Its standard error where it says on its standard output; this process's where not given.
        HANDLE error = nullptr;
    };

    explicit StoppedChild(const Start &start);
    ~StoppedChild();
    StoppedChild(const StoppedChild &) = delete;
    StoppedChild &operator=(const StoppedChild &) = delete;

    bool Started() const { return process_ != nullptr; }

    // What the child says, up to its first newline or its end: the step it stopped at.
    std::string Told();

    // Ends the child as a kill does, and waits until the system has closed what it held.
    void End();

    // The exit status of a child that ends on its own.
    DWORD Status();

private:
    HANDLE process_ = nullptr;
    HANDLE told_ = nullptr;
};
