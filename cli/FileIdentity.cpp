/*
 * Maps each identity to the index where it first came, in one pass over the names.
 */
#include "FileIdentity.h"

#include <map>

std::vector<std::optional<std::size_t>> EarlierNamesOfTheSameFile(const std::vector<std::string> &names)
{
    std::vector<std::optional<std::size_t>> earlier(names.size());
    std::map<FileIdentity, std::size_t> first;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (const std::optional<FileIdentity> identity = IdentifyFile(names[i])) {
            // emplace keeps the first entry: files A, B, A, A give none, none, 0, 0.
            const auto [at, added] = first.emplace(*identity, i);
            if (!added)
                earlier[i] = at->second;
        }
    }
    return earlier;
}
