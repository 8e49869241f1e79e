#pragma once

#include <string>

// The file that the kill tests convert, and what a whole run makes of it: rows records after
// a header, so that a kill at any moment finds one or the other in the file.
inline std::string KilledRunOldContent(int rows)
{
    std::string text = "Date,Open,High,Low,Close,Volume\r\n";
    for (int i = 0; i < rows; ++i)
        text += "2020-01-10,1,2,3,4,5\r\n";
    return text;
}

inline std::string KilledRunNewContent(int rows)
{
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += "2020.01.10,00:00,1,2,3,4\r\n";
    return text;
}
