#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// For each name, the index of the first earlier name of the same file, or none: the same
// file whatever names reach it (FileAsRead::State::WhichFile), symbolic links followed. A
// name whose file cannot be identified (a missing file, say) has none: its run then fails
// with the run's own message. All are identified before any file is converted: a converted
// file is a new file, and its old identity may then be given to another.
std::vector<std::optional<std::size_t>> EarlierNamesOfTheSameFile(const std::vector<std::string> &names);
