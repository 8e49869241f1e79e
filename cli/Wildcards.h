#pragma once

#include <string>
#include <vector>

// The names a file argument stands for. On Windows the shells (cmd, PowerShell) pass "*.csv"
// as it is: a last component with * or ? becomes the names of the files it matches, sorted,
// each with the argument's folder part as typed; folders do not match; an argument that
// matches nothing stays itself, so that its failure names it. On POSIX the shell has
// expanded them already: the argument alone. A name is taken only when its long name
// matches, case aside; "*.*" takes every name. A switch ("/?") is never expanded.
std::vector<std::string> ExpandWildcards(const std::string &argument);

// Whether the argument asks for the help in the Windows way ("/?"); never on POSIX, where
// "/?" names a file.
bool IsHelpSwitch(const std::string &argument);
