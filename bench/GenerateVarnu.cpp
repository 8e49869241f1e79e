// Writes a varnu file of N records: a header line, then one dated record per line with
// CR LF breaks, like 1970-01-01,100.000000,100.268728,98.305133,99.804877,4279348.
#include "ToolCommandLine.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// A whole non-negative decimal number, or -1.
long ParseRecords(const char *text)
{
    // strtol would skip leading blanks and take a sign, so the first character must be a digit;
    // this refuses empty text too.
    if (*text < '0' || *text > '9')
        return -1;
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // The end check refuses trailing text: "12x" stops at the x and gives -1.
    return errno == 0 && *end == '\0' ? value : -1;
}

} // namespace

int main(int argc, char **argv)
{
    const ToolCommandLine commandLine(argv[0], "[--] RECORDS FILE",
                                      "Writes a varnu file: a header line and RECORDS dated records (0 or more), each\n"
                                      "with CR LF. The same RECORDS always give the same file.\n");
    std::vector<const char *> operands;
    int status = 0;
    if (!commandLine.Read(argc, argv, 2, "too many arguments: ", operands, status))
        return status;
    // Read only refuses a third operand; too few are caught here.
    if (operands.size() < 2)
        return commandLine.Error(operands.empty() ? "no record count and no file given" : "no file given");
    const long records = ParseRecords(operands[0]);
    if (records < 0)
        return commandLine.Error("not a record count: ", operands[0]);
    // Binary mode, so that Windows does not turn each "\r\n" into "\r\r\n".
    std::FILE *out = std::fopen(operands[1], "wb");
    if (!out) {
        std::perror(operands[1]);
        return 1;
    }
    std::fputs("Date,Open,High,Low,Close,Volume\r\n", out);
    // The fixed seed repeats the same numbers on each run. The order of the draws, high, low, then
    // volume, is part of the result.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> move(-2.0, 2.0);
    std::uniform_int_distribution<long> volume(1000, 9999999);
    using namespace std::chrono;
    sys_days day = sys_days(year(1970) / January / 1);
    double close = 100.0;
    const sys_days first = day;
    for (long i = 0; i < records; ++i, day += days(1)) {
        // Four-digit years only: start again after 9999-12-31.
        if (year_month_day(day).year() > year(9999))
            day = first;
        const year_month_day date(day);
        // Each record opens at the close of the one before, the first at 100.
        const double open = close;
        const double high = open + std::abs(move(random));
        const double low = open - std::abs(move(random));
        // Halfway between low and high, so it stays within the day's range: an open of 100 with
        // moves of 1.5 and 0.5 gives 101.5, 99.5 and a close of 100.5.
        close = low + (high - low) * 0.5;
        std::fprintf(out, "%04d-%02u-%02u,%.6f,%.6f,%.6f,%.6f,%ld\r\n", int(date.year()), unsigned(date.month()),
                     unsigned(date.day()), open, high, low, close, volume(random));
    }
    // Closing writes out what is still buffered, so a failure there gives status 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
