#include "LayoutCheck.h"

namespace {

bool IsBreak(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

bool Fits(char16_t unit, char16_t formUnit)
{
    if (formUnit == u'9')
        return unit >= u'0' && unit <= u'9';
    if (formUnit == u'?')
        return !IsBreak(unit);
    return unit == formUnit;
}

// Whether line starts with form, where '9' stands for any digit and '?' for any unit but a
// break, and then ends, breaks or goes on after a comma.
bool StartsWithForm(std::u16string_view line, std::u16string_view form)
{
    if (line.size() < form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (!Fits(line[i], form[i]))
            return false;
    }
    return line.size() == form.size() || line[form.size()] == u',' || IsBreak(line[form.size()]);
}

} // namespace

bool StartsInBrellocLayout(std::u16string_view line)
{
    return StartsWithForm(line, u"9999.99.99,00:00");
}

bool StartsWithVarnuDate(std::u16string_view line)
{
    return StartsWithForm(line, u"9999?99?99");
}
