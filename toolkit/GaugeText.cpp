/*
 * Formats the percentage as given, without clamping: 42 becomes "42%".
 */
#include "GaugeText.h"

std::string GaugeText(int percentDone)
{
    return std::to_string(percentDone) + '%';
}
