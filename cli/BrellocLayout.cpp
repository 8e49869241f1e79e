#include "BrellocLayout.h"

#include "FileReader.h"
#include "TextEncoding.h"

namespace {

// The units the test looks at: the date and the time, and the one after them.
constexpr std::size_t kHeadUnits = 17;

} // namespace

bool StartsInBrellocLayout(std::u16string_view head)
{
    static constexpr std::u16string_view kForm = u"9999.99.99,00:00";
    if (head.size() < kForm.size())
        return false;
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        const char16_t unit = head[i];
        if (kForm[i] == u'9' ? !(unit >= u'0' && unit <= u'9') : unit != kForm[i])
            return false;
    }
    return head.size() == kForm.size() || head[kForm.size()] == u',' || head[kForm.size()] == u'\r'
           || head[kForm.size()] == u'\n';
}

bool FileStartsInBrellocLayout(const std::string &fileName)
{
    const FileReader reader(fileName);
    std::size_t mark = 0;
    const Encoding encoding = DetectEncoding(reader, mark);
    const bool wide = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    char bytes[2 * kHeadUnits];
    const std::size_t got = reader.ReadAt(mark, bytes, wide ? 2 * kHeadUnits : kHeadUnits);
    // The form is ASCII, and ASCII bytes from the text's start on are whole characters in
    // UTF-8 and in every ANSI code page, double-byte ones included: a byte each will do.
    std::u16string head;
    if (!wide) {
        for (std::size_t i = 0; i < got; ++i)
            head += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    } else {
        const bool bigEndian = encoding == Encoding::Utf16Be;
        for (std::size_t i = 0; i + 1 < got; i += 2) {
            const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
            head += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
        }
    }
    return StartsInBrellocLayout(head);
}
