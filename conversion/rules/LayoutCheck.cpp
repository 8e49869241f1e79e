#include "LayoutCheck.h"

#include "BrellocLayout.h"

#include <array>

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

// A date's form: digits, and dateSeparator where the brelloc date has its dots.
constexpr std::array<char16_t, BrellocLayout::kDateLength> DateForm(char16_t dateSeparator)
{
    std::array<char16_t, BrellocLayout::kDateLength> form{};
    for (std::size_t i = 0; i < form.size(); ++i)
        form[i] = BrellocLayout::IsDot(i) ? dateSeparator : u'9';
    return form;
}

// "9999.99.99,00:00": the brelloc date and time.
constexpr std::array<char16_t, BrellocLayout::kDateLength + BrellocLayout::kTimeLength> BrellocForm()
{
    std::array<char16_t, BrellocLayout::kDateLength + BrellocLayout::kTimeLength> form{};
    const auto date = DateForm(u'.');
    const auto time = BrellocLayout::Time<char16_t>();
    for (std::size_t i = 0; i < date.size(); ++i)
        form[i] = date[i];
    for (std::size_t i = 0; i < time.size(); ++i)
        form[date.size() + i] = time[i];
    return form;
}

constexpr auto kBrellocForm = BrellocForm();
static_assert(kLineStartUnits > kBrellocForm.size(), "the tests see the unit after the brelloc form");
// "9999?99?99": a varnu date, whatever its separators.
constexpr auto kVarnuDateForm = DateForm(u'?');

} // namespace

bool StartsInBrellocLayout(std::u16string_view line)
{
    return StartsWithForm(line, {kBrellocForm.data(), kBrellocForm.size()});
}

bool StartsWithVarnuDate(std::u16string_view line)
{
    return StartsWithForm(line, {kVarnuDateForm.data(), kVarnuDateForm.size()});
}
