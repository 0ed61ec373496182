// Figures of a program of the project run as a child on $DISPLAY: how soon
// its window is mapped, the processor time it spends while idling, and its
// peak resident memory.
#pragma once

#include <string>
#include <vector>

// Milliseconds from just before fork/exec to the first top-level map, one per run.
std::vector<double> StartToMapTimes(const std::string& program, int runs);

struct TIdleFigures {
    double IdleCpuSeconds = -1;
    double PointerCpuSeconds = -1;
    long PeakResidentKiB = -1;
};
// `seconds` of idling, then `seconds` with the pointer moved over and off
// the panel every 100 ms (the panel being the child window of the given size).
TIdleFigures IdleFigures(const std::string& program, double seconds, int panelWidth, int panelHeight);

// Peak resident memory of a program left running for `seconds`.
long PeakResidentKiBAfter(const std::string& program, double seconds);
