#pragma once

#include "ConvertLine.h"

#include <string>
#include <string_view>

// One line's rewrite as a new string, as the tests state the rules line by line.
inline std::u16string ConvertLine(std::u16string_view line)
{
    std::u16string result(line.size() + kConvertLineGrowth, u'\0');
    result.resize(ConvertLineInto(line.data(), line.size(), result.data()));
    return result;
}
