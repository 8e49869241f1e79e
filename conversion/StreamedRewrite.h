#pragma once

#include "ConvertLine.h"
#include "FileText.h"
#include "RawBuffer.h"
#include "ReadAhead.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// Bytes of rewritten lines handed on at a time: small enough that a piece is still in the
// processor's cache when it is written out.
inline constexpr std::size_t kRewritePieceBytes = std::size_t(256) << 10;

// Bytes of a file's text read at a time for the rewrite.
inline constexpr std::size_t kReadPieceBytes = std::size_t(256) << 10;

// The rewrite of lines whose every break is CR LF, each followed by CR LF, gathered into
// pieces: emit whenever a piece is full and on Finish, step() once for each line. emit takes
// either a std::string_view of the piece or the RawBuffer<char> holding it, sized to it; it
// may swap that buffer for another, so that the piece's bytes move on without a copy.
template <class Emit, class Step>
class PieceRewriter
{
public:
    PieceRewriter(Emit &emit, Step &step) : emit_(emit), step_(step) { piece_.resize(kRewritePieceBytes); }

    // Rewrites each line of [p, end); the last one ends at end, with or without its break.
    // The steps for the lines of a piece come together once the piece is rewritten: a call
    // between two lines that the compiler cannot see into costs the rewrite loop its
    // registers.
    void Lines(const char *p, const char *const end)
    {
        std::size_t unstepped = 0;
        while (p != end) {
            const auto *const lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            // A break is CR LF, so the line's text ends one before the LF. A file changed by
            // another program since its breaks were counted may hold a lone LF: it ends the
            // line there rather than one byte before the line starts.
            const char *const textEnd = !lf ? end : (lf != p && lf[-1] == '\r') ? lf - 1 : lf;
            const std::size_t length = static_cast<std::size_t>(textEnd - p);
            const std::size_t need = length + kConvertLineGrowth + 2;
            if (used_ + need > piece_.size()) {
                stepFor(unstepped);
                unstepped = 0;
                if (used_)
                    flush();
                if (need > piece_.size())
                    piece_.resize(need);
            }
            used_ += ConvertLineInto(p, length, piece_.data() + used_);
            piece_[used_++] = '\r';
            piece_[used_++] = '\n';
            p = lf ? lf + 1 : end;
            ++unstepped;
        }
        stepFor(unstepped);
    }

    void Finish()
    {
        if (used_)
            flush();
    }

private:
    void stepFor(std::size_t lines)
    {
        for (; lines > 0; --lines)
            step_();
    }

    void flush()
    {
        if constexpr (std::is_invocable_v<Emit &, RawBuffer<char> &>) {
            piece_.resize(used_);
            emit_(piece_);
            piece_.resize(std::max(piece_.capacity(), kRewritePieceBytes));
        } else {
            emit_(std::string_view(piece_.data(), used_));
        }
        used_ = 0;
    }

    Emit &emit_;
    Step &step_;
    RawBuffer<char> piece_;
    std::size_t used_ = 0;
};

// Walks a single-byte text whose every break is CR LF and hands on the rewrite of each line
// after the first, followed by CR LF, in pieces: emit(std::string_view) whenever a piece is
// full and once at the end, step() once for each line. That is the text a run leaves: each
// line's rewrite in the line above, and the last line gone.
template <class Emit, class Step>
void RewriteLinesAbove(std::string_view text, Emit &&emit, Step &&step)
{
    const void *const firstBreak = std::memchr(text.data(), '\n', text.size());
    if (!firstBreak)
        return;
    PieceRewriter<Emit, Step> rewriter(emit, step);
    rewriter.Lines(static_cast<const char *>(firstBreak) + 1, text.data() + text.size());
    rewriter.Finish();
}

// The same for a text read from its file pieceBytes units at a time ahead of the rewrite.
// Throws "Stream read error" when the file no longer holds it; what was emitted until then
// is not the whole rewrite.
template <class Emit, class Step>
void RewriteLinesAbove(const FileText &text, Emit &&emit, Step &&step, std::size_t pieceBytes = kReadPieceBytes)
{
    PieceRewriter<Emit, Step> rewriter(emit, step);
    ReadAhead pieces(text, pieceBytes);
    bool header = true;
    // A line cut by the border between pieces, as far as it is read.
    std::string cut;
    for (std::string_view piece = pieces.Next(); !piece.empty(); piece = pieces.Next()) {
        const char *p = piece.data();
        const char *const end = p + piece.size();
        const auto *const firstBreak = static_cast<const char *>(std::memchr(p, '\n', piece.size()));
        if (header || !cut.empty()) {
            // The line goes on into a later piece, unless the text ends here.
            if (!firstBreak && !pieces.AtEnd()) {
                if (!header)
                    cut.append(p, end);
                continue;
            }
            p = firstBreak ? firstBreak + 1 : end;
            if (!header) {
                cut.append(piece.data(), p);
                rewriter.Lines(cut.data(), cut.data() + cut.size());
                cut.clear();
            }
            header = false;
        }
        // Whole lines here; the last one, unless the text ends with it, waits for the rest.
        const char *stop = end;
        if (!pieces.AtEnd()) {
            while (stop != p && stop[-1] != '\n')
                --stop;
        }
        rewriter.Lines(p, stop);
        cut.assign(stop, end);
    }
    rewriter.Finish();
}
