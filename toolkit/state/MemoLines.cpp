#include "MemoLines.h"

namespace {

// Marks the control's text changes as fills of ours, not edits, however the fill ends.
class Filling
{
public:
    explicit Filling(bool &filling) : filling_(filling) { filling_ = true; }
    ~Filling() { filling_ = false; }
    Filling(const Filling &) = delete;
    Filling &operator=(const Filling &) = delete;

private:
    bool &filling_;
};

} // namespace

LineList &MemoLines::lines()
{
    if (edited_) {
        lines_.SetText(ControlText());
        edited_ = false;
    }
    return lines_;
}

void MemoLines::setLinesText(std::u16string_view text)
{
    lines_.SetText(text);
    edited_ = false;
    linesChanged();
}

void MemoLines::beginRun()
{
    lines();
    running_ = true;
    SetControlReadOnly(true);
}

void MemoLines::endRun()
{
    running_ = false;
    SetControlReadOnly(false);
    linesChanged();
}

void MemoLines::ControlTextChanged()
{
    if (!filling_)
        edited_ = true;
}

void MemoLines::linesChanged()
{
    stale_ = true;
    if (TextNeeded()) {
        ShowChangedLines();
    } else if (!ControlEmpty()) {
        // Nobody sees the old text; its memory is better given back now.
        const Filling filling(filling_);
        SetControlText({});
    }
}

void MemoLines::ShowLines()
{
    if (running_)
        return;
    {
        const Filling filling(filling_);
        SetControlText(lines_.Text());
    }
    stale_ = false;
    edited_ = false;
}
