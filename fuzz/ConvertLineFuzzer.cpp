#include "ConvertLine.h"
#include "ConvertWholeLine.h"
#include "Properties.h"
#include "Unicode.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Each byte as one unit keeps the dates and commas that matter within easy reach.
    const std::u16string line(data, data + size);
    const std::u16string rewritten = ConvertLine(line);
    const std::string problem = RewriteProblem<char16_t>(line, rewritten);
    Require(problem.empty(), problem);

    // A run rewrites Windows-1252 bytes straight, without widening them first.
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::string narrow(size + kConvertLineGrowth, '\0');
    narrow.resize(ConvertLineInto(bytes.data(), bytes.size(), narrow.data()));
    Require(narrow.size() == rewritten.size(),
            "the rewrite of the bytes differs in length from the rewrite of the text");
    for (std::size_t i = 0; i < narrow.size(); ++i)
        Require(static_cast<unsigned char>(narrow[i]) == rewritten[i],
                "the rewrite of the bytes differs from the rewrite of the text");

    // Pairs of bytes as UTF-16 units, to reach every unit value.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = Utf16Unit(reinterpret_cast<const char *>(data) + 2 * i, false);
    const std::string wideProblem = RewriteProblem<char16_t>(units, ConvertLine(units));
    Require(wideProblem.empty(), wideProblem);
    return 0;
}
