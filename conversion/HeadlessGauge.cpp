/*
 * Counts one repaint for each setter call that value_ answers with true.
 */
#include "HeadlessGauge.h"

void HeadlessGauge::SetProgress(int value)
{
    if (value_.SetProgress(value))
        ++repaints_;
}

void HeadlessGauge::SetMaxValue(int value)
{
    if (value_.SetMaxValue(value))
        ++repaints_;
}
