#include "ConvertFile.h"

#include "ConvertLine.h"
#include "Exception.h"
#include "LineList.h"

#include <new>
#include <string>

namespace {

// The rewrite through the buffer's own interface, for buffers other than LineList.
void RewriteLines(LineBuffer &lines, std::size_t count, ProgressGauge &gauge,
                  const std::function<void()> &processMessages)
{
    std::u16string rewritten;
    for (std::size_t a = 1; a < count; ++a) {
        const std::u16string_view line = lines.Get(a);
        rewritten.resize(line.size() + kConvertLineGrowth);
        rewritten.resize(ConvertLineInto(line.data(), line.size(), rewritten.data()));
        lines.Put(a - 1, rewritten);
        gauge.SetProgress(gauge.Progress() + 1);
        processMessages();
    }
}

} // namespace

void ConvertFile(const std::string &fileName, LineBuffer &lines, ProgressGauge &gauge,
                 const std::function<void()> &processMessages)
{
    lines.LoadFromFile(fileName);
    gauge.SetMaxValue(static_cast<int>(lines.Count()) - 1);
    gauge.SetProgress(0);

    const std::size_t count = lines.Count();
    try {
        if (auto *list = dynamic_cast<LineList *>(&lines)) {
            // The same rewrite straight on the list's own units, without a copy per line.
            const auto step = [&] {
                gauge.SetProgress(gauge.Progress() + 1);
                processMessages();
            };
            if (list->IsWide())
                list->WideStore().ShiftRewrite(kConvertLineGrowth, ConvertLineInto<char16_t>, step);
            else
                list->NarrowStore().ShiftRewrite(kConvertLineGrowth, ConvertLineInto<char>, step);
        } else {
            RewriteLines(lines, count, gauge, processMessages);
        }
    } catch (const std::bad_alloc &) {
        // Rewritten lines can be longer than the lines they replace; the buffer could not grow.
        throw Exception("Text exceeds memo capacity");
    }

    lines.Delete(lines.Count() - 1);
    lines.SaveToFile(fileName);
}
