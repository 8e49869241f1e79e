#pragma once

#include <string>

// What a gauge shows and what a screen reader hears of it, the same on every platform: the
// name it is announced by and its value as drawn, the whole-number percentage ("42%").
inline constexpr char kGaugeAccessibleName[] = "Progress";

std::string GaugeText(int percentDone);
