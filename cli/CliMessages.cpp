/*
 * Builds the one-line problems and the usage error from the caller's pieces; option names arrive
 * with their dashes, except in AmbiguousOption, which adds them.
 */
#include "CliMessages.h"

std::string NamedAgainLine(const std::string &name, const std::string &earlier)
{
    return name + ": the same file as " + earlier + ", not converted again";
}

std::string UsageErrorText(const std::string &problem)
{
    return problem + "\nTry '" + kCliName + " --help' for more information.";
}

std::string UnknownOption(const std::string &option)
{
    return "unknown option '" + option + "'";
}

std::string NeedsANumber(const std::string &option)
{
    return "option '" + option + "' needs a number";
}

std::string AmbiguousOption(const std::string &given, const std::string &possibilities)
{
    // Each possibility brings its own leading space, so none follows the colon: "ver" ends in
    // "possibilities: '--version' '--verbose'".
    return "option '--" + given + "' is ambiguous; possibilities:" + possibilities;
}

std::string TakesNoValue(const std::string &option)
{
    return "option '" + option + "' takes no value";
}

std::string NotAJobCount(const std::string &value)
{
    return "the number of jobs must be a whole number of at least 1, not '" + value + "'";
}
