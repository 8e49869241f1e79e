#pragma once

#include "ConvertFile.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "Pump.h"

#include <functional>
#include <string>

// A small varnu file and what a run makes of it.
inline const std::string kVarnuFixture = "Date,Open,High,Low,Close,Volume\r\n"
                                         "2020-01-10,10.5,11,10.1,10.9,12345\r\n"
                                         "2020-01-13,11,12,10,11.5,999\r\n";
inline const std::string kBrellocFixture = "2020.01.10,00:00,10.5,11,10.1,10.9\r\n"
                                           "2020.01.13,00:00,11,12,10,11.5\r\n";

// Runs ConvertFile and returns the message of the error that ended it, or "" when it
// completed.
inline std::string ConvertError(
    const std::string &name, LineList &lines, ProgressGauge &gauge, const Pump &pump = [] {})
{
    try {
        ConvertFile(name, lines, gauge, pump);
    } catch (const Exception &error) {
        return error.what();
    }
    return "";
}

inline std::string ConvertError(
    const std::string &name, LineList &lines, const Pump &pump = [] {})
{
    HeadlessGauge gauge;
    return ConvertError(name, lines, gauge, pump);
}
