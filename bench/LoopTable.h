// The table of frame loops: the panel's, a raw Xlib/GLX one and each
// toolkit's that is built, run side by side with the same frame, once with
// llvmpipe's default number of threads and once with LP_NUM_THREADS=0 (the
// headline, which is printed last).
#pragma once

#include <string>

struct TLoopTableSettings {
    std::string ProgramDirectory; // where the glpanel_bench_<loop> programs are
    int Runs = 9;
    double RunSeconds = 2;
    int StartupRuns = 5;
    double IdleSeconds = 3;
    long CallgrindFrames = 2000; // 0: no instruction counts
    double StealThresholdPercent = 5;
};

// Prints the table; its last line is "frame-rate ratio (panel/raw): R".
void PrintLoopTable(const TLoopTableSettings& settings);
