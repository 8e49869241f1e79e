// The option table against what is written by hand about it: the README's table of options
// lists the rows, in their order and with their names, and nothing else but "--" and "-".
// (--help, the completions and the manual page's OPTIONS are made from the table itself.)
#include "CliOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first cell of each line of the README's table of options, the one headed
// "| option | what it does |".
std::vector<std::string> ReadmeOptionCells()
{
    std::ifstream in(VB_README, std::ios::binary);
    std::vector<std::string> cells;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "| option | what it does |") {
            inTable = true;
            continue;
        }
        if (!inTable || line.starts_with("|---"))
            continue;
        if (!line.starts_with("| "))
            break;
        cells.push_back(line.substr(2, line.find(" |", 2) - 2));
    }
    return cells;
}

// A row's names as the README writes them: "`-j N`, `--jobs N`", "`--version`".
std::string ReadmeNames(const CliOption &option)
{
    const std::string value = option.value != nullptr ? std::string(" ") + option.value : "";
    std::string names;
    if (option.letter != '\0')
        names = std::string("`-") + option.letter + value + "`, ";
    return names + "`--" + option.name + value + "`";
}

TEST(CliOptionTable, TheReadmeListsEveryRowAndNoOtherOption)
{
    std::vector<std::string> expected;
    for (const CliOption &option : CliOptionTable())
        expected.push_back(ReadmeNames(option));
    expected.push_back("`--`");
    expected.push_back(std::string("`") + kStandardInputArgument + "`");
    EXPECT_EQ(ReadmeOptionCells(), expected) << VB_README;
}

} // namespace
