/*
 * Sorts the arguments into options and operands and prints the usage or an error when the program
 * is not to go on.
 */
#include "ToolCommandLine.h"

#include <cstdio>
#include <cstring>

// Keeps only the pointers, so the strings must outlive this object.
ToolCommandLine::ToolCommandLine(const char *program, const char *synopsis, const char *description)
    : program_(program), synopsis_(synopsis), description_(description)
{}

bool ToolCommandLine::Read(int argc, char **argv, std::size_t most, const char *tooMany,
                           std::vector<const char *> &operands, int &status) const
{
    // Turned off by the first "--": after it, "-x" and even a second "--" are operands.
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (options && std::strcmp(argument, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)) {
            printUsage(false);
            status = 0;
            // A lone "-" fails the length test below and counts as an operand.
            return false;
        } else if (options && argument[0] == '-' && argument[1] != '\0') {
            status = Error("unknown option ", argument);
            // The count includes what operands held on entry, so callers pass it empty.
            return false;
        } else if (operands.size() == most) {
            status = Error(tooMany, argument);
            return false;
        } else {
            operands.push_back(argument);
        }
    }
    return true;
}

int ToolCommandLine::Error(const char *problem, const char *argument) const
{
    std::fprintf(stderr, "%s: %s%s\n", program_, problem, argument);
    printUsage(true);
    return 2;
}

void ToolCommandLine::printUsage(bool toError) const
{
    std::fprintf(toError ? stderr : stdout, "usage: %s %s\n%s  --help  print this text\n", program_, synopsis_,
                 description_);
}
