#pragma once

#include <string>

// Every text the command line prints of its own, in one table: its name, its report lines
// and its usage problems. They are made of the command line's own words (its options, its
// `prog: file: message` lines), so they live here, above the run, rather than in
// system/Exception.h, which holds what the run and the window say (a run's failure, printed
// after a file's name, is the error box's text from there). --help and --version are made
// from the option table (CliOptions.cpp).

// The program's name, as it starts every line it prints on standard error.
inline constexpr const char *kCliName = "varnu2brelloc-cli";

// How lines and messages name the input in filter mode.
inline constexpr const char *kStandardInputName = "standard input";

// What --verbose prints after the name of a file that converted.
inline constexpr const char *kConvertedFile = "converted";

// What the command line says, after a file's name, of a file it leaves as it is: converted
// already, so that a second run would drop its first record; or whose first record is no
// varnu record.
inline constexpr const char *kAlreadyBrelloc =
    "already in the brelloc layout, left as it is; --force converts it again";
inline constexpr const char *kNoDateFirst =
    "its first record does not start with a date, left as it is; --force converts it anyway";

// "<name>: the same file as <earlier>, not converted again": a name of a file an earlier name
// has reached.
std::string NamedAgainLine(const std::string &name, const std::string &earlier);

// "<problem>\nTry '<program> --help' for more information.": a wrong command line, after the
// program's name.
std::string UsageErrorText(const std::string &problem);

// The usage problems, each naming the argument as it was given.
inline constexpr const char *kTypedStandardInput = "no file given, and standard input is a terminal";
inline constexpr const char *kStandardInputNotAlone = "'-' (standard input) must be the only file";
std::string UnknownOption(const std::string &option);
std::string NeedsANumber(const std::string &option);
// possibilities: each option it may stand for, as " '--name'".
std::string AmbiguousOption(const std::string &given, const std::string &possibilities);
std::string TakesNoValue(const std::string &option);
std::string NotAJobCount(const std::string &value);
