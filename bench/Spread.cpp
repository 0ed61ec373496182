/*
 * Sorts its own copy of the measurements; an even count takes the mean of the middle two, and no
 * values give zeros.
 */
#include "Spread.h"

#include <algorithm>

TSpread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    TSpread s;
    if (values.empty())
        return s;
    std::size_t n = values.size();
    s.Median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.Min = values.front();
    s.Max = values.back();
    return s;
}
