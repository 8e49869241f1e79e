/*
 * Turns point sizes and design-time pixel measures into screen pixels, with each conversion ending
 * in Scaled.
 */
#include "FormScaling.h"

namespace FormScaling {

int Scaled(int value, int numerator, int denominator)
{
    // The product is long long so that it cannot overflow int, and half the denominator rounds it:
    // 8 points at 96 dots per inch give (768 + 36) / 72 = 11.
    return static_cast<int>((static_cast<long long>(value) * numerator + denominator / 2) / denominator);
}

int FontPixelSize(int pointSize, int dotsPerInch)
{
    return Scaled(pointSize, dotsPerInch, 72);
}

int ToTextHeight(int value, int textHeight)
{
    return Scaled(value, textHeight, kDesignTextHeight);
}

FormRect ToTextHeight(const FormRect &rect, int textHeight)
{
    return {ToTextHeight(rect.left, textHeight), ToTextHeight(rect.top, textHeight),
            ToTextHeight(rect.width, textHeight), ToTextHeight(rect.height, textHeight)};
}

FormSize ToTextHeight(const FormSize &size, int textHeight)
{
    return {ToTextHeight(size.width, textHeight), ToTextHeight(size.height, textHeight)};
}

} // namespace FormScaling
