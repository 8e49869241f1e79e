// Writes the command line's manual page from its template, putting in the place of the line
// @OPTIONS@ an entry for each row of the option table, the one that --help comes from, so
// that the page lists the options the program has, as the program names them.
// Usage: make_manual TEMPLATE FILE
#include "CliOptions.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char *kPlace = "@OPTIONS@";

// A name in man(7), where "-" is a hyphen unless written "\-".
std::string Dashes(const std::string &text)
{
    std::string escaped;
    for (const char c : text)
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

// The tag of an entry: each form of the option in bold, its value in italics, the forms
// apart by commas: ".BR \-j " \fIN\fP, " \-\-jobs " \fIN\fP, " \-\-jobs= \fIN\fP".
std::string Tag(const std::vector<std::string> &names, const char *value)
{
    // Each form in bold, then what follows it in roman.
    std::vector<std::pair<std::string, std::string>> forms;
    const std::string italic = value != nullptr ? std::string("\\fI") + value + "\\fP" : "";
    for (const std::string &name : names)
        forms.emplace_back(Dashes(name), value != nullptr ? " " + italic : "");
    if (value != nullptr && !names.empty() && names.back().starts_with("--"))
        forms.emplace_back(Dashes(names.back()) + "=", italic);
    if (forms.size() == 1 && forms[0].second.empty())
        return ".B " + forms[0].first;
    std::string tag = ".BR";
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::string roman = forms[i].second + (i + 1 < forms.size() ? ", " : "");
        if (roman.find(' ') != std::string::npos)
            roman = "\"" + roman + "\"";
        tag += " " + forms[i].first;
        if (!roman.empty())
            tag += " " + roman;
    }
    return tag;
}

// The entries, one .TP each, in the table's order, and "--" after them.
std::string Entries()
{
    std::string text;
    for (const CliOption &o : CliOptionTable()) {
        std::vector<std::string> names;
        if (o.letter != '\0')
            names.push_back(std::string("-") + o.letter);
        names.push_back(std::string("--") + o.name);
        text += ".TP\n" + Tag(names, o.value) + "\n" + o.manual + "\n";
    }
    text += ".TP\n" + Tag({"--"}, nullptr) + "\n" + kEndOfOptionsManual + "\n";
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_manual TEMPLATE FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream page;
    std::string line;
    int places = 0;
    while (std::getline(in, line)) {
        if (line == kPlace) {
            page << Entries();
            ++places;
        } else {
            page << line << '\n';
        }
    }
    if (!in.eof()) {
        std::cerr << "make_manual: cannot read " << argv[1] << "\n";
        return 1;
    }
    if (places != 1) {
        std::cerr << "make_manual: " << argv[1] << " must have one line " << kPlace << ", not " << places << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page.str();
    out.close();
    if (!out) {
        std::cerr << "make_manual: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
