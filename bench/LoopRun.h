// What the frame-loop tables share: the loops a table runs and their
// figures, the measurement of a set of loops side by side, and the printing
// of a table with what it says of the panel against the raw loop.
#pragma once

#include "ChildProcess.h"
#include "LoopTable.h"
#include "PrivateDisplay.h"
#include "Spread.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TLoopProcess;

struct TLoop {
    const char* Label;
    const char* Name;    // glpanel_bench_<Name>
    bool Toolkit = true; // one the panel's instruction count is to beat, when it comes after the panel
};
// The raw loop first in every table, the panel's second: every ratio is to the raw one.
constexpr std::size_t RawLoop = 0;
constexpr std::size_t PanelLoop = 1;
constexpr int SlicesPerRun = 20;

struct TLoopFigures {
    std::string Label;
    std::string Program;
    TEnvironmentChanges Environment; // beyond the run's
    bool Toolkit = true;
    std::vector<double> Fps;          // per run
    std::vector<double> RatioToRaw;   // per run
    double CpuSeconds = 0;            // over all runs
    long Frames = 0;
    double IdleCpuSeconds = -1;
    double PeakResidentMiB = -1;
    std::vector<double> FirstFrameMs; // per start-up run
    std::vector<double> FirstFrameRatio;
    std::optional<double> InstructionsPerFrame;
    std::optional<double> StartInstructions; // to the first swapped frame, all code
};

// Milliseconds from a program's start to its first frame on the screen.
using TFirstFrameTimer = std::function<double(const std::string& program, const TEnvironmentChanges& environment)>;

// Every loop's frame rate, processor time, idle processor time and peak
// memory, all loops running at once; then their start-ups, one at a time.
class TLoopRun {
public:
    // `more` changes every loop's environment; the first frames are timed
    // on X by default.
    TLoopRun(std::vector<TLoopFigures>& loops, const TLoopTableSettings& settings, int threads,
        const TEnvironmentChanges& more = {}, TFirstFrameTimer firstFrame = {});

    void Measure();
    // The host's steal over each run, in per cent.
    const std::vector<double>& Steal() const { return FSteal; }

private:
    // Sends the command to every loop at once and collects the answers.
    std::vector<std::string> Ask(std::vector<std::unique_ptr<TLoopProcess>>& processes, const std::string& command);
    void MeasureRun(std::vector<std::unique_ptr<TLoopProcess>>& processes, int run);

    std::vector<TLoopFigures>& FLoops;
    const TLoopTableSettings& FSettings;
    TEnvironmentChanges FEnvironment;
    TFirstFrameTimer FFirstFrame;
    std::vector<double> FSteal;
};

// The loops of the table that are built; the raw and the panel loop must be.
std::vector<TLoopFigures> BuiltLoops(const TLoopTableSettings& settings, std::span<const TLoop> table);

// Instructions per frame outside the driver and from the start to the
// first call of `swapFunction`, each program counted on a display server of
// its own; `where` goes into the headings.
void CountInstructions(std::vector<TLoopFigures>& loops, const TLoopTableSettings& settings, const char* where,
    const TEnvironmentChanges& environment, const TPrivateDisplayMaker& display, const char* swapFunction);

void PrintTable(const std::vector<TLoopFigures>& loops, double idleSeconds);
void PrintSteal(const std::vector<double>& steal, double threshold);
// The table of a measurement and what it says of the panel against the raw
// loop (`ratioName`, "panel/raw"); returns the spread of the panel's
// per-run frame-rate ratios.
TSpread PrintVerdicts(const std::vector<TLoopFigures>& loops, const TLoopRun& measurement,
    const TLoopTableSettings& settings, const char* ratioName);
