#pragma once

#include "LineList.h"

#include <string>
#include <string_view>

// A memo's lines and what its control shows of them, the same on every toolkit. The lines
// are a LineList, the buffer a conversion run works on; the control's text is only a view of
// them, built only while the control is seen: a run over millions of lines must not pay for a
// text that nobody sees. Out of view the control is emptied and left stale, and is filled
// when it is next seen or typed into. A control derives from it and supplies the native calls.
class MemoLines
{
public:
    // The lines as a run sees them, with any edits made in the control taken over first.
    LineList &lines();

    std::u16string linesText() const { return lines_.Text(); }
    void setLinesText(std::u16string_view text);

    // A run changes the lines behind the control's back; meanwhile the control is read-only
    // and shows what it showed before. Afterwards it shows the new lines if it is seen;
    // otherwise it drops its text.
    void beginRun();
    void endRun();

protected:
    MemoLines() = default;
    ~MemoLines() = default;
    MemoLines(const MemoLines &) = delete;
    MemoLines &operator=(const MemoLines &) = delete;

    // For the control's events: its text changed, by typing or by a fill of ours.
    void ControlTextChanged();
    // Whether the control's text lags behind the lines.
    bool Stale() const { return stale_; }
    bool Running() const { return running_; }
    // Fills the control with the lines, unless a run is going on.
    void ShowLines();

private:
    // The control's text with its line breaks, however the control marks them.
    virtual std::u16string ControlText() const = 0;
    // Replaces the control's text; text breaks its lines with CR LF.
    virtual void SetControlText(std::u16string_view text) = 0;
    virtual bool ControlEmpty() const = 0;
    virtual void SetControlReadOnly(bool readOnly) = 0;
    // Whether the control must hold its text now: it is seen, or takes what is typed next.
    virtual bool TextNeeded() const = 0;
    // The lines changed while the text is needed: ShowLines, now or from the event loop.
    virtual void ShowChangedLines() = 0;

    void linesChanged();

    LineList lines_;
    bool stale_ = true;
    bool running_ = false;
    bool filling_ = false;
    bool edited_ = false;
};
