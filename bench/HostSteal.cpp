/*
 * Takes the running processor-time counters of /proc/stat and turns two such readings into the
 * share of time stolen between them.
 */
#include "HostSteal.h"

#include <fstream>
#include <stdexcept>
#include <string>

THostTimes ReadHostTimes()
{
    std::ifstream stat("/proc/stat");
    std::string label;
    if (!(stat >> label) || label != "cpu")
        throw std::runtime_error("cannot read the processor times in /proc/stat");
    // user nice system idle iowait irq softirq steal (guest times are in user already)
    THostTimes times;
    for (int field = 0; field < 8; ++field) {
        long long value = 0;
        if (!(stat >> value))
            throw std::runtime_error("/proc/stat has fewer processor times than expected");
        times.Total += value;
        if (field == 7)
            times.Steal = value;
    }
    return times;
}

double StealPercent(const THostTimes& before, const THostTimes& after)
{
    long long total = after.Total - before.Total;
    // A Total grown by 1000 and a Steal grown by 50 give 5 per cent; readings too close together
    // for Total to grow give 0 instead of a division by zero.
    return total > 0 ? 100.0 * static_cast<double>(after.Steal - before.Steal) / static_cast<double>(total) : 0;
}
