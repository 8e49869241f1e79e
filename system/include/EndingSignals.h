#pragma once

#include <span>

// POSIX: every signal whose default action ends the program and that a handler may catch
// and resume from: an interrupt, a termination request, a hang-up, a quit, a closed pipe,
// an alarm, the users' signals, a file size or processor time limit, the real-time signals
// and the rest. Faults that an instruction of the program itself raises (SEGV, BUS, FPE,
// ILL, TRAP, SYS, ABRT) are not among them: the instruction would only fault again.
std::span<const int> CatchableEndingSignals();
