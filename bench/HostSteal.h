// The share of the processors' time the host kept from this machine (steal),
// from the first line of /proc/stat.
#pragma once

struct THostTimes {
    long long Steal = 0;
    long long Total = 0;
};

// Throws std::runtime_error when /proc/stat cannot be read.
THostTimes ReadHostTimes();
// Steal between two readings, in per cent of all processor time.
double StealPercent(const THostTimes& before, const THostTimes& after);
