// The median and the range of a set of measurements.
#pragma once

#include <vector>

struct TSpread {
    double Median = 0;
    double Min = 0;
    double Max = 0;
    // (max - min) / median, in per cent.
    double RelativePercent() const { return Median > 0 ? 100.0 * (Max - Min) / Median : 0; }
};

TSpread SpreadOf(std::vector<double> values);
