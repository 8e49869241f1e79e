#include "BarGauge.h"

void BarGauge::SetProgress(int value)
{
    if (value_.SetProgress(value))
        publish();
}

void BarGauge::SetMaxValue(int value)
{
    value_.SetMaxValue(value);
    publish();
}
