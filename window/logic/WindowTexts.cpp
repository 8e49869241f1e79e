/*
 * Builds the texts of the window's boxes and makes foreign text fit to show in them. Both
 * ShownText overloads decode their input to code points, UTF-16 or UTF-8, and hand these to Shown,
 * which limits their number and writes UTF-8 with hidden characters as visible escapes. The
 * question and the error pass paths, record starts and item names through ShownText before quoting
 * them.
 */
#include "WindowTexts.h"

#include "Unicode.h"

#include <cstdint>
#include <vector>

namespace {

// How much of a dropped item the box quotes: a long path whole, not a whole dropped text.
constexpr std::size_t kShownItemCharacters = 260;

constexpr char32_t kReplacement = 0xFFFD;

// Characters that break a box's lines, reorder or hide its text, or are no characters.
bool Hidden(char32_t c)
{
    // Surrogates are included because the UTF-16 overload passes unpaired ones on, and AppendUtf8
    // would turn them into invalid UTF-8.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F)
           || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF
           || (c >= 0xFFF9 && c <= 0xFFFB) || IsSurrogate(c);
}

// Expects a code point that is no surrogate; it does not check. U+20AC, for example, takes the
// three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendShown(std::string &out, char32_t c)
{
    if (!Hidden(c)) {
        AppendUtf8(out, c);
        return;
    }
    switch (c) {
    case U'\t':
        out += "\\t";
        return;
    case U'\r':
        out += "\\r";
        return;
    case U'\n':
        out += "\\n";
        return;
    default:
        break;
    }
    const int digits = c < 0x100 ? 2 : 4;
    out += digits == 2 ? "\\x" : "\\u";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += "0123456789ABCDEF"[(c >> shift) & 0xF];
}

// The limit counts characters before escaping, so neither an escape nor a UTF-8 sequence is cut in
// two, but the result can be longer than maxCharacters. A text of exactly that length gets no
// dots.
std::string Shown(const std::vector<char32_t> &characters, std::size_t maxCharacters)
{
    std::string out;
    const bool cut = characters.size() > maxCharacters;
    const std::size_t count = cut ? maxCharacters : characters.size();
    for (std::size_t i = 0; i < count; ++i)
        AppendShown(out, characters[i]);
    if (cut)
        out += "...";
    return out;
}

} // namespace

std::string ShownText(std::u16string_view text, std::size_t maxCharacters)
{
    std::vector<char32_t> characters;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            characters.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (!(IsHighSurrogate(unit) && i + 1 == text.size())) {
            // An unpaired surrogate inside the text is kept and shown as an escape; a high one at
            // the very end is left out, as its other half may have been cut off.
            characters.push_back(unit);
        }
    }
    return Shown(characters, maxCharacters);
}

std::string ShownText(std::string_view text, std::size_t maxCharacters)
{
    std::vector<char32_t> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        // C0 and C1 could only start overlong forms, and F5 and above only values beyond Unicode;
        // like stray continuation bytes they get length 0, which means invalid.
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence running past the end is refused here, before the loop could read beyond the
        // text.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
        valid =
            valid && !(length == 3 && (c < 0x800 || IsSurrogate(c))) && !(length == 4 && (c < 0x10000 || c > 0x10FFFF));
        characters.push_back(valid ? c : kReplacement);
        // After a bad byte decoding resumes at the very next one, so no good character is
        // swallowed: E2 82 41 gives two replacement characters and then "A".
        i += valid ? length : 1;
    }
    return Shown(characters, maxCharacters);
}

std::string NoDateQuestion(const std::string &path, std::u16string_view recordStart)
{
    const std::string start = recordStart.empty() ? "it is empty" : "it starts with \"" + ShownText(recordStart) + "\"";
    return "The first record of \"" + ShownText(AbsolutePath(path)) + "\" does not start with a date (" + start
           + "). Converting it overwrites the 5th and 8th character of every record. Convert it anyway?";
}

// Returns the exception for the caller to throw; FilesDropped does so inside its try block, so the
// box appears and the next item still gets its turn.
Exception NotAFileError(std::string_view item)
{
    return Exception("Only files can be converted: \"" + ShownText(item, kShownItemCharacters) + "\" is not a file");
}
