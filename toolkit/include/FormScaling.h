#pragma once

#include "FormDescription.h"

// How a form follows the screen: its font is given in points and takes the nearest whole
// pixel size at the screen's dots per inch; when that font's text height differs from the
// one the form was laid out for, the client size and every control grow or shrink with it.
namespace FormScaling {

// The text height the forms were laid out for: 8-point Tahoma at 96 dots per inch.
inline constexpr int kDesignTextHeight = 13;

// value * numerator / denominator, rounded to the nearest whole number.
int Scaled(int value, int numerator, int denominator);

int FontPixelSize(int pointSize, int dotsPerInch);

// A place, size or rectangle laid out at kDesignTextHeight, at the given text height.
int ToTextHeight(int value, int textHeight);
FormRect ToTextHeight(const FormRect &rect, int textHeight);
FormSize ToTextHeight(const FormSize &size, int textHeight);

} // namespace FormScaling
