#pragma once

#include "RawBuffer.h"
#include "RunShape.h"
#include "Tuning.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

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
            // A break is CR LF or a lone LF (a lone CR was made one as the text was read):
            // the line's text ends before the CR of a pair.
            const char *const textEnd = !lf ? end : (lf != p && lf[-1] == '\r') ? lf - 1 : lf;
            const std::size_t length = static_cast<std::size_t>(textEnd - p);
            const std::size_t need = length + kLineAboveGrowth;
            if (used_ + need > piece_.size()) {
                stepFor(unstepped);
                unstepped = 0;
                if (used_)
                    flush();
                if (need > piece_.size())
                    piece_.resize(need);
            }
            used_ += RewriteLineAbove(p, length, piece_.data() + used_);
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
