/*
 * Maps each file's identity to the index of the first name that reached it.
 */
#include "SameFile.h"

#include "FileAsRead.h"

#include <map>

std::vector<std::optional<std::size_t>> EarlierNamesOfTheSameFile(const std::vector<std::string> &names)
{
    std::vector<std::optional<std::size_t>> earlier(names.size());
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> first;
    for (std::size_t i = 0; i < names.size(); ++i) {
        FileAsRead::State state;
        if (FileAsRead::StateOfPath(names[i], state)) {
            // emplace keeps an index already there, so three names of one file give none, 0, 0.
            const auto [at, added] = first.emplace(state.WhichFile(), i);
            if (!added)
                earlier[i] = at->second;
        }
    }
    return earlier;
}
