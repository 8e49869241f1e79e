/*
 * Supplies the plain way to run a conversion, built on the buffer's own virtual operations.
 */
#include "LineBuffer.h"

#include "ConvertLine.h"

void LineBuffer::LoadForRun(const std::string &fileName, const std::function<void()> &)
{
    LoadFromFile(fileName);
}

void LineBuffer::RewriteAndSave(const std::string &fileName, const std::function<void()> &step,
                                const std::function<void()> &)
{
    const std::size_t count = Count();
    std::u16string rewritten;
    for (std::size_t a = 1; a < count; ++a) {
        const std::u16string_view line = Get(a);
        // Room for the longest rewrite comes first; the second resize cuts it to the units
        // written.
        rewritten.resize(line.size() + kConvertLineGrowth);
        rewritten.resize(ConvertLineInto(line.data(), line.size(), rewritten.data()));
        // This ends the validity of line, so nothing may read the view afterwards.
        Put(a - 1, rewritten);
        step();
    }
    Delete(Count() - 1);
    SaveToFile(fileName);
}
