#pragma once

#include <string>
#include <vector>

// The whole command-line program on the arguments after its name; returns the exit status:
// 0 when every file converted, 1 when any failed or was left as it was, 2 for a wrong
// command line. A name of a file named before is no failure.
int RunCli(const std::vector<std::string> &arguments);
