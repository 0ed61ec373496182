/*
 * Measures a set of loop programs side by side and prints what came out. BuiltLoops turns a table
 * of names into figures, CountInstructions may add callgrind counts, and TLoopRun fills in the
 * rest through a reference to the caller's vector. The Print functions then read that vector, so
 * measuring has to come before printing. Entries are found by position throughout: the raw loop is
 * at RawLoop, the panel at PanelLoop, and a loop's process, answer and figures share one index.
 */
#include "LoopRun.h"

#include "FirstFrame.h"
#include "HostSteal.h"
#include "LoopProcess.h"
#include "OutsideDriverCost.h"
#include "ProcessStats.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace {
using std::chrono::milliseconds;

// Serves the commands sent to the children as well as the printed tables, so the number of
// decimals also sets how finely a duration is asked for. Text beyond 63 characters is cut off.
std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// An empty list is normal here: with StartupRuns at 0 no first frame is timed, and the table shows
// a dash.
std::string SpreadText(const std::vector<double>& values, int decimals)
{
    if (values.empty())
        return "-";
    TSpread s = SpreadOf(values);
    return Fixed(s.Median, decimals) + " (" + Fixed(s.Min, decimals) + "-" + Fixed(s.Max, decimals) + ")";
}

// The panel's ratio over the runs the host left alone, when some were not.
void PrintQuietRatio(
    const std::vector<TLoopFigures>& loops, const std::vector<double>& steal, double threshold, const char* ratioName)
{
    // Run numbers match in the two lists because MeasureRun appends one steal figure and one ratio
    // per loop each time. A run exactly at the threshold counts as quiet, in line with the star,
    // which needs more than the threshold.
    std::vector<double> quiet;
    for (std::size_t run = 0; run < steal.size(); ++run)
        if (steal[run] <= threshold)
            quiet.push_back(loops[PanelLoop].RatioToRaw[run]);
    // With no run left out, the figure would only repeat the ratio over all the runs.
    if (quiet.size() == steal.size())
        return;
    if (quiet.empty())
        std::printf("%s over the runs under %.0f%% steal: none was\n", ratioName, threshold);
    else
        std::printf("%s over the %zu runs under %.0f%% steal: %s\n", ratioName, quiet.size(), threshold,
            SpreadText(quiet, 3).c_str());
}

void PrintInstructionVerdict(const std::vector<TLoopFigures>& loops, const char* ratio)
{
    const TLoopFigures& panel = loops[PanelLoop];
    // The counts are optional: without a callgrind pass (CallgrindFrames at 0) there is nothing to
    // judge, so nothing is printed.
    if (!panel.InstructionsPerFrame || !loops[RawLoop].InstructionsPerFrame)
        return;
    // Only toolkits after the panel are compared, which keeps the raw loop out although its
    // Toolkit flag may be set. A toolkit without a count turns the answer to "no".
    bool belowPeers = true;
    for (std::size_t i = PanelLoop + 1; i < loops.size(); ++i)
        if (loops[i].Toolkit)
            belowPeers = belowPeers && loops[i].InstructionsPerFrame
                && *panel.InstructionsPerFrame < *loops[i].InstructionsPerFrame;
    std::printf("instruction ratio (%s): %.3f; panel below every toolkit: %s\n", ratio,
        *panel.InstructionsPerFrame / *loops[RawLoop].InstructionsPerFrame, belowPeers ? "yes" : "no");
    if (panel.StartInstructions && loops[RawLoop].StartInstructions)
        std::printf("start-up instruction ratio (%s, to the first swapped frame): %.4f\n", ratio,
            *panel.StartInstructions / *loops[RawLoop].StartInstructions);
}
}

// Loops and settings are held by reference, so both must outlive this object. An empty
// `firstFrame` is replaced by StartToFirstFrameMs, so Measure can call the timer without testing
// it.
TLoopRun::TLoopRun(std::vector<TLoopFigures>& loops, const TLoopTableSettings& settings, int threads,
    const TEnvironmentChanges& more, TFirstFrameTimer firstFrame)
    : FLoops(loops)
    , FSettings(settings)
    , FEnvironment(WithChanges({ { "LP_NUM_THREADS", std::to_string(threads) } }, more))
    , FFirstFrame(firstFrame ? std::move(firstFrame) : StartToFirstFrameMs)
{
}

// Works in two phases: first the children run together for frame rates, idle time and memory, then
// each program is started afresh to time its first frame. The figures are appended to what the
// loops already hold, so a second measurement needs fresh entries.
void TLoopRun::Measure()
{
    {
        // The inner block ends the life of these children before the start-ups are timed, so that
        // they neither take processor time nor hold memory during those timings.
        std::vector<std::unique_ptr<TLoopProcess>> processes;
        for (TLoopFigures& loop : FLoops)
            processes.push_back(
                std::make_unique<TLoopProcess>(loop.Program, WithChanges(FEnvironment, loop.Environment)));
        // Let each driver compile what it compiles on first use.
        Ask(processes, "run 0.3");
        for (int run = 0; run < FSettings.Runs; ++run)
            MeasureRun(processes, run);
        // The idle answers come back in the order of FLoops. An answer that does not start with a
        // number makes std::stod throw.
        std::vector<std::string> idle = Ask(processes, "idle " + Fixed(FSettings.IdleSeconds, 2));
        for (std::size_t i = 0; i < FLoops.size(); ++i) {
            FLoops[i].IdleCpuSeconds = std::stod(idle[i]);
            // VmHWM is the highest resident size so far, so it is read after the runs, and while
            // the child still lives. It comes in KiB: 51200 becomes 50 MiB.
            double peakKiB = static_cast<double>(ProcessStatusKiB(processes[i]->Pid(), "VmHWM"));
            FLoops[i].PeakResidentMiB = peakKiB / 1024.0;
        }
    }
    for (int run = 0; run < FSettings.StartupRuns; ++run) {
        // The times wait here until the round is complete, because the raw loop's time, which each
        // ratio divides by, is not always taken first.
        std::vector<double> ms(FLoops.size());
        for (std::size_t k = 0; k < FLoops.size(); ++k) {
            // Each round starts one loop further on: with three loops, round 1 goes 1, 2, 0.
            std::size_t i = (k + static_cast<std::size_t>(run)) % FLoops.size();
            ms[i] = FFirstFrame(FLoops[i].Program, WithChanges(FEnvironment, FLoops[i].Environment));
        }
        for (std::size_t i = 0; i < FLoops.size(); ++i) {
            FLoops[i].FirstFrameMs.push_back(ms[i]);
            // Each time is divided by the raw loop's from the same round, so a slow spell of the
            // machine touches both sides of the ratio.
            FLoops[i].FirstFrameRatio.push_back(ms[i] / ms[RawLoop]);
        }
    }
}

// Sends the command to every loop at once and collects the answers.
std::vector<std::string> TLoopRun::Ask(std::vector<std::unique_ptr<TLoopProcess>>& processes, const std::string& command)
{
    // Sending to all before reading from any makes the loops work at the same time; a Send and
    // Answer in one pass would run them one after another.
    for (auto& process : processes)
        process->Send(command);
    // Answers keep the order of the processes. The 60 seconds apply to each wait separately, and a
    // late child ends the measurement with the exception from Answer.
    std::vector<std::string> answers;
    for (auto& process : processes)
        answers.push_back(process->Answer(milliseconds(60000)));
    return answers;
}

// Short slices of every loop in turn, the first one changing each slice,
// so the machine's drift falls on all of them alike.
void TLoopRun::MeasureRun(std::vector<std::unique_ptr<TLoopProcess>>& processes, int run)
{
    // Frames of this run alone, for its frame rate; FLoops keeps the sum over the runs for the
    // processor time per frame.
    std::vector<long> frames(FLoops.size());
    // A run of 2 seconds in 20 slices asks for "run 0.1000" each time.
    std::string slice = "run " + Fixed(FSettings.RunSeconds / SlicesPerRun, 4);
    THostTimes before = ReadHostTimes();
    for (int s = 0; s < SlicesPerRun; ++s) {
        for (std::size_t k = 0; k < FLoops.size(); ++k) {
            // With six loops, slice 0 goes 0 to 5 and slice 1 goes 1, 2, 3, 4, 5, 0.
            std::size_t i = (k + static_cast<std::size_t>(s)) % FLoops.size();
            // The answer is awaited before the next loop gets its command, so only one loop draws
            // at a time.
            processes[i]->Send(slice);
            std::istringstream answer(processes[i]->Answer(milliseconds(60000)));
            long count = 0;
            double cpu = 0;
            if (!(answer >> count >> cpu))
                throw std::runtime_error(FLoops[i].Program + " gave no frame count");
            frames[i] += count;
            FLoops[i].Frames += count;
            FLoops[i].CpuSeconds += cpu;
        }
    }
    // One figure covers the whole run, with the slices of all the loops in it, so a starred run is
    // starred for each loop alike.
    double steal = StealPercent(before, ReadHostTimes());
    FSteal.push_back(steal);
    bool marked = steal > FSettings.StealThresholdPercent;
    std::printf("run %d%s: steal %.1f%%, fps", run + 1, marked ? "*" : "", steal);
    for (std::size_t i = 0; i < FLoops.size(); ++i) {
        // The slices together make up RunSeconds: 500 frames in a run of 2 seconds are 250 fps.
        double fps = static_cast<double>(frames[i]) / FSettings.RunSeconds;
        FLoops[i].Fps.push_back(fps);
        std::printf(" %s %.0f", FLoops[i].Label.c_str(), fps);
    }
    // back() is this run's rate only once the loop above has appended it for the raw loop too.
    for (TLoopFigures& loop : FLoops)
        loop.RatioToRaw.push_back(loop.Fps.back() / FLoops[RawLoop].Fps.back());
    std::printf("; panel/raw %.3f\n", FLoops[PanelLoop].RatioToRaw.back());
}

void PrintTable(const std::vector<TLoopFigures>& loops, double idleSeconds)
{
    std::printf("%-13s %-22s %-22s %9s %11s %11s %9s %-20s %-19s %11s\n", "loop", "fps median (min-max)",
        "to raw, per run", "CPU/frame", "instr/frame", "idle CPU", "peak RSS", "first frame (min-max)",
        "to raw, per run", "start instr");
    for (const TLoopFigures& loop : loops) {
        std::string instructions = loop.InstructionsPerFrame ? Fixed(*loop.InstructionsPerFrame, 0) : "-";
        std::string start = loop.StartInstructions ? Fixed(*loop.StartInstructions / 1e6, 1) + " M" : "-";
        // Processor time per frame is taken over all the runs together: 10 s for 5000 frames gives
        // 2.000 ms. A loop that drew nothing gets a dash instead of a division by zero.
        std::string cpu = loop.Frames > 0 ? Fixed(1e3 * loop.CpuSeconds / static_cast<double>(loop.Frames), 3) + " ms"
                                          : "-";
        std::printf("%-13s %-22s %-22s %9s %11s %7.3f s %5.1f MiB %-20s %-19s %11s\n", loop.Label.c_str(),
            SpreadText(loop.Fps, 0).c_str(), SpreadText(loop.RatioToRaw, 3).c_str(), cpu.c_str(),
            instructions.c_str(), loop.IdleCpuSeconds, loop.PeakResidentMiB,
            (SpreadText(loop.FirstFrameMs, 1) + " ms").c_str(), SpreadText(loop.FirstFrameRatio, 2).c_str(),
            start.c_str());
    }
    std::printf("(idle CPU: processor seconds in %.1f s of waiting for events with the window shown and nothing "
                "asked to draw)\n",
        idleSeconds);
}

void PrintSteal(const std::vector<double>& steal, double threshold)
{
    // The same strict comparison as in MeasureRun, so the count agrees with the stars printed
    // there.
    long marked = std::count_if(steal.begin(), steal.end(), [threshold](double s) { return s > threshold; });
    TSpread s = SpreadOf(steal);
    std::printf("steal per run: median %.1f%%, min %.1f%%, max %.1f%%; %ld of %zu runs over %.0f%% (marked *)\n",
        s.Median, s.Min, s.Max, marked, steal.size(), threshold);
}

std::vector<TLoopFigures> BuiltLoops(const TLoopTableSettings& settings, std::span<const TLoop> table)
{
    std::vector<TLoopFigures> loops;
    for (const TLoop& loop : table) {
        std::string program = settings.ProgramDirectory + "/glpanel_bench_" + loop.Name;
        // Entries are appended in table order, so while fewer than two are stored, the program not
        // found is the raw or the panel loop, and that is an error. Later ones are just skipped,
        // which leaves the positions RawLoop and PanelLoop valid.
        if (access(program.c_str(), X_OK) == 0)
        {
            TLoopFigures figures;
            figures.Label = loop.Label;
            figures.Toolkit = loop.Toolkit;
            figures.Program = program;
            loops.push_back(figures);
        }
        else if (loops.size() <= PanelLoop)
            throw std::runtime_error("the loop program " + program + " is missing");
        else
            std::printf("%s: not built (scripts/install-deps --peers installs its development package)\n", loop.Label);
    }
    return loops;
}

void CountInstructions(std::vector<TLoopFigures>& loops, const TLoopTableSettings& settings, const char* where,
    const TEnvironmentChanges& environment, const TPrivateDisplayMaker& display, const char* swapFunction)
{
    std::printf("== instructions per frame outside the GL driver%s (callgrind, softpipe, %ld minus %ld frames)\n",
        where, 2 * settings.CallgrindFrames, settings.CallgrindFrames);
    // Built in the order of `loops`, since the counts come back by position.
    std::vector<TLoopProgram> programs;
    for (const TLoopFigures& loop : loops)
        programs.push_back({ loop.Program, loop.Environment });
    std::vector<double> counts = InstructionsPerFrame(programs, settings.CallgrindFrames,
        WithChanges(environment, { { "GALLIUM_DRIVER", "softpipe" }, { "LP_NUM_THREADS", "0" } }), display);
    for (std::size_t i = 0; i < loops.size(); ++i)
        loops[i].InstructionsPerFrame = counts[i];
    // Start-ups vary by milliseconds from one to the next; their
    // instruction counts do not, and show what the noise hides.
    std::printf("== instructions from start to the first swapped frame%s (callgrind, llvmpipe, LP_NUM_THREADS=0, "
                "all code, the driver's included)\n",
        where);
    // Only the thread count is set here, not the driver: this count includes the driver's own
    // code, while the one above leaves it out and can use softpipe.
    std::vector<double> starts = InstructionsToFirstFrame(
        programs, WithChanges(environment, { { "LP_NUM_THREADS", "0" } }), display, swapFunction);
    for (std::size_t i = 0; i < loops.size(); ++i)
        loops[i].StartInstructions = starts[i];
}

// Expects loops that `measurement` has already filled. Instruction counts are used if an earlier
// CountInstructions left them there.
TSpread PrintVerdicts(const std::vector<TLoopFigures>& loops, const TLoopRun& measurement,
    const TLoopTableSettings& settings, const char* ratioName)
{
    PrintTable(loops, settings.IdleSeconds);
    PrintSteal(measurement.Steal(), settings.StealThresholdPercent);
    PrintInstructionVerdict(loops, ratioName);
    TSpread startup = SpreadOf(loops[PanelLoop].FirstFrameRatio);
    std::printf("start to first frame (%s, per run): median %.2f, min %.2f, max %.2f\n", ratioName, startup.Median,
        startup.Min, startup.Max);
    PrintQuietRatio(loops, measurement.Steal(), settings.StealThresholdPercent, ratioName);
    return SpreadOf(loops[PanelLoop].RatioToRaw);
}
