/*
 * Hands each argument back unchanged, as a list of one.
 */
#include "Wildcards.h"

std::vector<std::string> ExpandWildcards(const std::string &argument)
{
    return {argument};
}

bool IsHelpSwitch(const std::string &)
{
    return false;
}
