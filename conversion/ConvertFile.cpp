#include "ConvertFile.h"

#include "ConvertLine.h"
#include "Exception.h"
#include "LineList.h"

#include <new>
#include <vector>

namespace {

// Line access through the buffer's own interface, for buffers other than LineList.
class BufferLines
{
public:
    using View = std::u16string_view;
    explicit BufferLines(LineBuffer &lines) : lines_(lines) {}
    View Line(std::size_t index) { return lines_.Get(index); }
    void Put(std::size_t index, View text) { lines_.Put(index, text); }

private:
    LineBuffer &lines_;
};

template <class Lines>
void RewriteLines(Lines &lines, std::size_t count, ProgressGauge &gauge,
                  const std::function<void()> &processMessages)
{
    using View = typename Lines::View;
    using Unit = typename View::value_type;
    std::vector<Unit> rewritten;
    for (std::size_t a = 1; a < count; ++a) {
        const View line = lines.Line(a);
        if (rewritten.size() < line.size() + kConvertLineGrowth)
            rewritten.resize(2 * line.size() + kConvertLineGrowth);
        const std::size_t length = ConvertLineInto(line.data(), line.size(), rewritten.data());
        lines.Put(a - 1, View(rewritten.data(), length));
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
            if (list->IsWide())
                RewriteLines(list->WideStore(), count, gauge, processMessages);
            else
                RewriteLines(list->NarrowStore(), count, gauge, processMessages);
        } else {
            BufferLines buffer(lines);
            RewriteLines(buffer, count, gauge, processMessages);
        }
    } catch (const std::bad_alloc &) {
        // Rewritten lines can be longer than the originals; the buffer could not grow.
        throw Exception("Text exceeds memo capacity");
    }

    lines.Delete(lines.Count() - 1);
    lines.SaveToFile(fileName);
}
