// Writes the command line's completions for bash, zsh and fish from its option table, the
// one that --help comes from, so that they never name an option the program lacks.
// Usage: make_completions bash|zsh|fish FILE
#include "CliMessages.h"
#include "CliOptions.h"

#include <fstream>
#include <iostream>
#include <string>

namespace {

// The help text on one line, for the shells that show it beside the option.
std::string OneLine(const char *help)
{
    std::string text = help;
    for (char &c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

// text between single quotes in a shell, with each ' closed, escaped and opened again.
std::string Quoted(const std::string &text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string FunctionName()
{
    std::string name = std::string("_") + kCliName;
    for (char &c : name)
        if (c == '-')
            c = '_';
    return name;
}

// bash: the options where a word starts with "-" (up to "--"), nothing where an option's
// value goes, and otherwise file names.
std::string Bash()
{
    std::string words;
    std::string takingValue;
    for (const CliOption &o : CliOptionTable()) {
        words += std::string(words.empty() ? "" : " ") + "--" + o.name + (o.value != nullptr ? "=" : "");
        if (o.value == nullptr)
            continue;
        takingValue += std::string(takingValue.empty() ? "" : "|") + "--" + o.name;
        if (o.letter != '\0')
            takingValue += std::string("|-") + o.letter;
    }
    const std::string function = FunctionName();
    std::string text = "# bash completion for " + std::string(kCliName) + ", made from its option table.\n"
                       + function + "()\n{\n"
                       "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} i options=1\n"
                       "    COMPREPLY=()\n"
                       "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                       "        [[ ${COMP_WORDS[i]} == -- ]] && options=0\n"
                       "    done\n"
                       "    if ((options)); then\n";
    // bash splits "--jobs=2" at the "=": the value's word follows a word "=".
    if (!takingValue.empty())
        text += "        case $prev in\n"
                "            " + takingValue + ") return 0 ;;\n"
                "            =) [[ ${COMP_WORDS[COMP_CWORD-2]} == --* ]] && return 0 ;;\n"
                "        esac\n";
    text += "        if [[ $cur == -* ]]; then\n"
            "            mapfile -t COMPREPLY < <(compgen -W " + Quoted(words + " --") + " -- \"$cur\")\n"
            "            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null\n"
            "            return 0\n"
            "        fi\n"
            "    fi\n"
            "    compopt -o filenames 2>/dev/null\n"
            "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
            "    return 0\n"
            "}\n"
            "complete -F " + function + " " + kCliName + "\n";
    return text;
}

// zsh: _arguments, which shows each option's help and knows its short and long forms.
std::string Zsh()
{
    std::string text = std::string("#compdef ") + kCliName + "\n# zsh completion for " + kCliName
                       + ", made from its option table.\n_arguments -s -S \\\n";
    for (const CliOption &o : CliOptionTable()) {
        std::string help;
        for (const char c : OneLine(o.help))
            help += c == ']' || c == '[' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        const std::string describe = "[" + help + "]" + (o.value != nullptr ? std::string(":") + o.value + ": " : "");
        const std::string suffix = o.value != nullptr ? "=" : "";
        const std::string name = std::string("--") + o.name;
        if (o.letter != '\0') {
            const std::string letter = std::string("-") + o.letter;
            text += "  " + Quoted("(" + letter + " " + name + ")") + "{" + letter + (o.value != nullptr ? "+" : "")
                    + "," + name + suffix + "}" + Quoted(describe) + " \\\n";
        } else {
            text += "  " + Quoted(name + suffix + describe) + " \\\n";
        }
    }
    text += "  '*:file:_files'\n";
    return text;
}

// fish: one line an option; those that take a value complete no file name after them.
std::string Fish()
{
    std::string text = std::string("# fish completion for ") + kCliName + ", made from its option table.\n";
    for (const CliOption &o : CliOptionTable()) {
        text += std::string("complete -c ") + kCliName;
        if (o.letter != '\0')
            text += std::string(" -s ") + o.letter;
        text += std::string(" -l ") + o.name;
        if (o.value != nullptr)
            text += " -x";
        text += " -d " + Quoted(OneLine(o.help)) + "\n";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_completions bash|zsh|fish FILE\n";
        return 2;
    }
    const std::string shell = argv[1];
    const std::string text = shell == "bash" ? Bash() : shell == "zsh" ? Zsh() : shell == "fish" ? Fish() : "";
    if (text.empty()) {
        std::cerr << "make_completions: no such shell: " << shell << "\n";
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "make_completions: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
