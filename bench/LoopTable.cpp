#include "LoopTable.h"

#include "FirstFrame.h"
#include "HostSteal.h"
#include "LoopProcess.h"
#include "OutsideDriverCost.h"
#include "ProcessStats.h"
#include "Spread.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
using std::chrono::milliseconds;

struct TLoop {
    const char* Label;
    const char* Name; // glpanel_bench_<Name>
};
// The raw loop first: every ratio is to it.
constexpr TLoop Loops[] = { { "raw Xlib/GLX", "raw" }, { "panel", "panel" }, { "GLFW", "glfw" },
    { "SDL2", "sdl2" }, { "freeglut", "freeglut" }, { "FLTK", "fltk" } };
// Without a display, the same way: the raw loop first.
constexpr TLoop OffScreenLoops[] = { { "raw EGL", "raw_egl" }, { "panel (null)", "panel" } };
constexpr std::size_t RawLoop = 0;
constexpr std::size_t PanelLoop = 1;
constexpr int SlicesPerRun = 20;

struct TLoopFigures {
    std::string Label;
    std::string Program;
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

// llvmpipe's own choice when the variable is unset: a thread per processor, at most 16.
int DefaultRasteriserThreads()
{
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<int>(std::clamp(processors, 1L, 16L));
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string SpreadText(const std::vector<double>& values, int decimals)
{
    if (values.empty())
        return "-";
    TSpread s = SpreadOf(values);
    return Fixed(s.Median, decimals) + " (" + Fixed(s.Min, decimals) + "-" + Fixed(s.Max, decimals) + ")";
}

class TLoopRun {
public:
    TLoopRun(std::vector<TLoopFigures>& loops, const TLoopTableSettings& settings, int threads,
        const TEnvironmentChanges& more = {})
        : FLoops(loops)
        , FSettings(settings)
        , FEnvironment { { "LP_NUM_THREADS", std::to_string(threads) } }
    {
        FEnvironment.insert(more.begin(), more.end());
    }

    void Measure()
    {
        {
            std::vector<std::unique_ptr<TLoopProcess>> processes;
            for (TLoopFigures& loop : FLoops)
                processes.push_back(std::make_unique<TLoopProcess>(loop.Program, FEnvironment));
            // Let each driver compile what it compiles on first use.
            Ask(processes, "run 0.3");
            for (int run = 0; run < FSettings.Runs; ++run)
                MeasureRun(processes, run);
            std::vector<std::string> idle = Ask(processes, "idle " + Fixed(FSettings.IdleSeconds, 2));
            for (std::size_t i = 0; i < FLoops.size(); ++i) {
                FLoops[i].IdleCpuSeconds = std::stod(idle[i]);
                double peakKiB = static_cast<double>(ProcessStatusKiB(processes[i]->Pid(), "VmHWM"));
                FLoops[i].PeakResidentMiB = peakKiB / 1024.0;
            }
        }
        for (int run = 0; run < FSettings.StartupRuns; ++run) {
            std::vector<double> ms(FLoops.size());
            for (std::size_t k = 0; k < FLoops.size(); ++k) {
                std::size_t i = (k + static_cast<std::size_t>(run)) % FLoops.size();
                ms[i] = StartToFirstFrameMs(FLoops[i].Program, FEnvironment);
            }
            for (std::size_t i = 0; i < FLoops.size(); ++i) {
                FLoops[i].FirstFrameMs.push_back(ms[i]);
                FLoops[i].FirstFrameRatio.push_back(ms[i] / ms[RawLoop]);
            }
        }
    }

    const std::vector<double>& Steal() const { return FSteal; }

private:
    // Sends the command to every loop at once and collects the answers.
    std::vector<std::string> Ask(std::vector<std::unique_ptr<TLoopProcess>>& processes, const std::string& command)
    {
        for (auto& process : processes)
            process->Send(command);
        std::vector<std::string> answers;
        for (auto& process : processes)
            answers.push_back(process->Answer(milliseconds(60000)));
        return answers;
    }

    // Short slices of every loop in turn, the first one changing each slice,
    // so the machine's drift falls on all of them alike.
    void MeasureRun(std::vector<std::unique_ptr<TLoopProcess>>& processes, int run)
    {
        std::vector<long> frames(FLoops.size());
        std::string slice = "run " + Fixed(FSettings.RunSeconds / SlicesPerRun, 4);
        THostTimes before = ReadHostTimes();
        for (int s = 0; s < SlicesPerRun; ++s) {
            for (std::size_t k = 0; k < FLoops.size(); ++k) {
                std::size_t i = (k + static_cast<std::size_t>(s)) % FLoops.size();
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
        double steal = StealPercent(before, ReadHostTimes());
        FSteal.push_back(steal);
        bool marked = steal > FSettings.StealThresholdPercent;
        std::printf("run %d%s: steal %.1f%%, fps", run + 1, marked ? "*" : "", steal);
        for (std::size_t i = 0; i < FLoops.size(); ++i) {
            double fps = static_cast<double>(frames[i]) / FSettings.RunSeconds;
            FLoops[i].Fps.push_back(fps);
            std::printf(" %s %.0f", FLoops[i].Label.c_str(), fps);
        }
        for (TLoopFigures& loop : FLoops)
            loop.RatioToRaw.push_back(loop.Fps.back() / FLoops[RawLoop].Fps.back());
        std::printf("; panel/raw %.3f\n", FLoops[PanelLoop].RatioToRaw.back());
    }

    std::vector<TLoopFigures>& FLoops;
    const TLoopTableSettings& FSettings;
    TEnvironmentChanges FEnvironment;
    std::vector<double> FSteal;
};

void PrintTable(const std::vector<TLoopFigures>& loops, double idleSeconds)
{
    std::printf("%-13s %-22s %-22s %9s %11s %11s %9s %-20s %-19s %11s\n", "loop", "fps median (min-max)",
        "to raw, per run", "CPU/frame", "instr/frame", "idle CPU", "peak RSS", "first frame (min-max)",
        "to raw, per run", "start instr");
    for (const TLoopFigures& loop : loops) {
        std::string instructions = loop.InstructionsPerFrame ? Fixed(*loop.InstructionsPerFrame, 0) : "-";
        std::string start = loop.StartInstructions ? Fixed(*loop.StartInstructions / 1e6, 1) + " M" : "-";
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
    long marked = std::count_if(steal.begin(), steal.end(), [threshold](double s) { return s > threshold; });
    TSpread s = SpreadOf(steal);
    std::printf("steal per run: median %.1f%%, min %.1f%%, max %.1f%%; %ld of %zu runs over %.0f%% (marked *)\n",
        s.Median, s.Min, s.Max, marked, steal.size(), threshold);
}

// The panel's ratio over the runs the host left alone, when some were not.
void PrintQuietRatio(const std::vector<TLoopFigures>& loops, const std::vector<double>& steal, double threshold)
{
    std::vector<double> quiet;
    for (std::size_t run = 0; run < steal.size(); ++run)
        if (steal[run] <= threshold)
            quiet.push_back(loops[PanelLoop].RatioToRaw[run]);
    if (quiet.size() == steal.size())
        return;
    if (quiet.empty())
        std::printf("panel/raw over the runs under %.0f%% steal: none was\n", threshold);
    else
        std::printf("panel/raw over the %zu runs under %.0f%% steal: %s\n", quiet.size(), threshold,
            SpreadText(quiet, 3).c_str());
}

void PrintInstructionVerdict(const std::vector<TLoopFigures>& loops)
{
    const TLoopFigures& panel = loops[PanelLoop];
    if (!panel.InstructionsPerFrame || !loops[RawLoop].InstructionsPerFrame)
        return;
    bool belowPeers = true;
    for (std::size_t i = PanelLoop + 1; i < loops.size(); ++i)
        belowPeers = belowPeers && loops[i].InstructionsPerFrame
            && *panel.InstructionsPerFrame < *loops[i].InstructionsPerFrame;
    std::printf("instruction ratio (panel/raw): %.3f; panel below every toolkit: %s\n",
        *panel.InstructionsPerFrame / *loops[RawLoop].InstructionsPerFrame, belowPeers ? "yes" : "no");
    if (panel.StartInstructions && loops[RawLoop].StartInstructions)
        std::printf("start-up instruction ratio (panel/raw, to the first swapped frame): %.4f\n",
            *panel.StartInstructions / *loops[RawLoop].StartInstructions);
}

// The loops of the table that are built; the raw and the panel loop must be.
template <std::size_t Count>
std::vector<TLoopFigures> BuiltLoops(const TLoopTableSettings& settings, const TLoop (&table)[Count])
{
    std::vector<TLoopFigures> loops;
    for (const TLoop& loop : table) {
        std::string program = settings.ProgramDirectory + "/glpanel_bench_" + loop.Name;
        if (access(program.c_str(), X_OK) == 0)
        {
            TLoopFigures figures;
            figures.Label = loop.Label;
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

// The null backend's panel drawing off screen beside the raw EGL loop, with
// no display at all: frame rates only (their start-up is not watched).
void PrintOffScreenTable(const TLoopTableSettings& settings)
{
    std::vector<TLoopFigures> loops = BuiltLoops(settings, OffScreenLoops);
    std::printf("== off-screen frame loops, no display (DISPLAY unset; the panel with GLPANEL_WINDOW_SYSTEM=null), "
                "LP_NUM_THREADS=0, %d runs of %g s in %d interleaved slices, 185x201\n",
        settings.Runs, settings.RunSeconds, SlicesPerRun);
    TLoopTableSettings frameRatesOnly = settings;
    frameRatesOnly.StartupRuns = 0;
    TLoopRun measurement(loops, frameRatesOnly, 0, { { "DISPLAY", std::nullopt }, { "GLPANEL_WINDOW_SYSTEM", "null" } });
    measurement.Measure();
    PrintTable(loops, settings.IdleSeconds);
    PrintSteal(measurement.Steal(), settings.StealThresholdPercent);
    TSpread ratio = SpreadOf(loops[PanelLoop].RatioToRaw);
    std::printf("off-screen frame-rate ratio (panel/raw EGL): median %.3f of %zu runs, min %.3f, max %.3f\n",
        ratio.Median, loops[PanelLoop].RatioToRaw.size(), ratio.Min, ratio.Max);
}
}

void PrintLoopTable(const TLoopTableSettings& settings)
{
    std::vector<TLoopFigures> loops = BuiltLoops(settings, Loops);

    if (settings.CallgrindFrames > 0) {
        std::printf("== instructions per frame outside the GL driver (callgrind, softpipe, %ld minus %ld frames)\n",
            2 * settings.CallgrindFrames, settings.CallgrindFrames);
        std::vector<std::string> programs;
        for (const TLoopFigures& loop : loops)
            programs.push_back(loop.Program);
        std::vector<double> counts = InstructionsPerFrame(
            programs, settings.CallgrindFrames, { { "GALLIUM_DRIVER", "softpipe" }, { "LP_NUM_THREADS", "0" } });
        for (std::size_t i = 0; i < loops.size(); ++i)
            loops[i].InstructionsPerFrame = counts[i];
        // Start-ups vary by milliseconds from one to the next; their
        // instruction counts do not, and show what the noise hides.
        std::printf("== instructions from start to the first swapped frame (callgrind, llvmpipe, LP_NUM_THREADS=0, "
                    "all code, the driver's included)\n");
        std::vector<double> starts = InstructionsToFirstFrame(programs, { { "LP_NUM_THREADS", "0" } });
        for (std::size_t i = 0; i < loops.size(); ++i)
            loops[i].StartInstructions = starts[i];
    }

    PrintOffScreenTable(settings);

    // The headline last, so the figure closing the output is its own.
    int threadSettings[] = { DefaultRasteriserThreads(), 0 };
    for (int threads : threadSettings) {
        bool headline = threads == 0;
        std::printf("== frame loops, LP_NUM_THREADS=%d (%s), %d runs of %g s in %d interleaved slices, 185x201\n",
            threads,
            headline ? "the headline: every frame rasterised on the drawing thread"
                     : "llvmpipe's default here: a thread per processor",
            settings.Runs, settings.RunSeconds, SlicesPerRun);
        std::vector<TLoopFigures> run = loops;
        TLoopRun measurement(run, settings, threads);
        measurement.Measure();
        PrintTable(run, settings.IdleSeconds);
        PrintSteal(measurement.Steal(), settings.StealThresholdPercent);
        PrintInstructionVerdict(run);
        TSpread ratio = SpreadOf(run[PanelLoop].RatioToRaw);
        TSpread startup = SpreadOf(run[PanelLoop].FirstFrameRatio);
        std::printf("start to first frame (panel/raw, per run): median %.2f, min %.2f, max %.2f\n", startup.Median,
            startup.Min, startup.Max);
        PrintQuietRatio(run, measurement.Steal(), settings.StealThresholdPercent);
        std::printf("frame-rate ratio (panel/raw), LP_NUM_THREADS=%d: median %.3f of %zu runs, min %.3f, max %.3f\n",
            threads, ratio.Median, run[PanelLoop].RatioToRaw.size(), ratio.Min, ratio.Max);
        if (headline)
            std::printf("frame-rate ratio (panel/raw): %.3f\n", ratio.Median);
    }
}
