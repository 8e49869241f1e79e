/*
 * Rewrites one line into a string with spare room, then cuts it to the length returned.
 */
#include "ConvertWholeLine.h"

#include "ConvertLine.h"

std::u16string ConvertLine(std::u16string_view line)
{
    std::u16string result(line.size() + kConvertLineGrowth, u'\0');
    result.resize(ConvertLineInto(line.data(), line.size(), result.data()));
    return result;
}
