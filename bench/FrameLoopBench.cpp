// Prints the figures of the frame loop and of the demo program; see
// scripts/bench, which runs each mode on an X server of its own.
//
//   glpanel_bench frames [runs] [seconds]   panel loop against raw loop, alternating
//   glpanel_bench callgrind panel|raw N     N frames of one loop, for valgrind's counts
//   glpanel_bench startup [program] [runs]  process start to main window mapped
//   glpanel_bench idle [program] [seconds]  processor time idling and under the pointer
//   glpanel_bench hostmemory [program]      peak resident memory of a rendering host
//                                           (without a program: this benchmark's panel)
#include "BenchScene.h"
#include "ProcessStats.h"
#include "ProgramFigures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
struct TSpread {
    double Median = 0;
    double Min = 0;
    double Max = 0;
};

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

void PrintSpread(const char* label, const TSpread& s, const char* unit)
{
    double relative = s.Median > 0 ? 100.0 * (s.Max - s.Min) / s.Median : 0;
    std::printf("%s: median %.1f %s, min %.1f, max %.1f (spread %.1f%%)\n", label, s.Median, unit, s.Min, s.Max,
        relative);
}

std::string Argument(int argc, char** argv, int index, const std::string& fallback)
{
    return index < argc ? std::string(argv[index]) : fallback;
}

std::string DefaultProgram(const char* name) { return std::string(GLPANEL_BINARY_DIR) + "/" + name; }

void RequireContext(const TBenchScene& scene)
{
    if (!scene.HasContext())
        throw std::runtime_error("the panel got no rendering context (is GLX available on $DISPLAY?)");
}

int Frames(int runs, double seconds)
{
    TBenchScene scene;
    RequireContext(scene);
    // Let the driver compile what it compiles on first use.
    scene.PanelFramesFor(0.3);
    scene.RawFramesFor(0.3);

    // Each run interleaves short slices of the two loops, so that the
    // machine's drift (the software rasteriser's threads, the X server's
    // scheduling) falls on both alike instead of on whichever ran at the time.
    constexpr int slices = 20;
    std::vector<double> panel, raw, ratios;
    for (int run = 0; run < runs; ++run) {
        long panelFrames = 0;
        long rawFrames = 0;
        for (int slice = 0; slice < slices; ++slice) {
            panelFrames += scene.PanelFramesFor(seconds / slices);
            rawFrames += scene.RawFramesFor(seconds / slices);
        }
        double p = static_cast<double>(panelFrames) / seconds;
        double r = static_cast<double>(rawFrames) / seconds;
        panel.push_back(p);
        raw.push_back(r);
        ratios.push_back(r > 0 ? p / r : 0);
        std::printf("run %d: panel %.1f fps, raw %.1f fps\n", run + 1, p, r);
    }
    TSpread panelSpread = SpreadOf(panel);
    TSpread rawSpread = SpreadOf(raw);
    PrintSpread("panel loop", panelSpread, "fps");
    PrintSpread("raw Xlib/GLX loop", rawSpread, "fps");
    // The rate itself wanders from run to run with the machine; the two loops'
    // ratio within one run does not, so the figure is the median of those.
    TSpread ratioSpread = SpreadOf(ratios);
    std::printf("ratio of the medians: %.3f; per-run ratios: min %.3f, max %.3f\n",
        panelSpread.Median / rawSpread.Median, ratioSpread.Min, ratioSpread.Max);
    std::printf("frame-rate ratio (panel/raw): %.3f\n", ratioSpread.Median);
    return 0;
}
}

// The functions valgrind's --toggle-collect names: only what runs inside them is counted.
__attribute__((noinline)) void RunPanelFrames(TBenchScene& scene, long count) { scene.PanelFrames(count); }
__attribute__((noinline)) void RunRawFrames(TBenchScene& scene, long count) { scene.RawFrames(count); }

namespace {
int Callgrind(const std::string& loop, long count)
{
    TBenchScene scene;
    RequireContext(scene);
    scene.PanelFrames(50);
    scene.RawFrames(50);
    if (loop == "panel")
        RunPanelFrames(scene, count);
    else if (loop == "raw")
        RunRawFrames(scene, count);
    else
        throw std::runtime_error("callgrind takes 'panel' or 'raw', not '" + loop + "'");
    std::printf("%ld frames of the %s loop\n", count, loop.c_str());
    return 0;
}

int Startup(const std::string& program, int runs)
{
    std::vector<double> times = StartToMapTimes(program, runs);
    std::printf("start to main window mapped (%d runs):", runs);
    for (double t : times)
        std::printf(" %.1f", t);
    std::printf(" ms\n");
    PrintSpread("start to map", SpreadOf(times), "ms");
    return 0;
}

int Idle(const std::string& program, double seconds)
{
    TIdleFigures figures = IdleFigures(program, seconds, 185, 201);
    std::printf("CPU in %.0f s idling: %.3f s\n", seconds, figures.IdleCpuSeconds);
    std::printf("CPU in %.0f s with the pointer over and off the panel every 100 ms: %.3f s\n", seconds,
        figures.PointerCpuSeconds);
    std::printf("peak resident memory idling (VmHWM): %.1f MiB\n", figures.PeakResidentKiB / 1024.0);
    return 0;
}

int HostMemory(const std::string& program, double seconds)
{
    if (!program.empty()) {
        long peak = PeakResidentKiBAfter(program, seconds);
        std::printf("peak resident memory rendering (%s, VmHWM): %.1f MiB\n", program.c_str(), peak / 1024.0);
        return 0;
    }
    TBenchScene scene;
    RequireContext(scene);
    scene.PanelFramesFor(seconds);
    std::printf("peak resident memory rendering (benchmark panel, VmHWM): %.1f MiB\n",
        ProcessStatusKiB(::getpid(), "VmHWM") / 1024.0);
    return 0;
}

int Run(int argc, char** argv)
{
    std::string mode = Argument(argc, argv, 1, "frames");
    if (mode == "frames")
        return Frames(std::stoi(Argument(argc, argv, 2, "7")), std::stod(Argument(argc, argv, 3, "2")));
    if (mode == "callgrind")
        return Callgrind(Argument(argc, argv, 2, "panel"), std::stol(Argument(argc, argv, 3, "2000")));
    if (mode == "startup")
        return Startup(Argument(argc, argv, 2, DefaultProgram("Project1")), std::stoi(Argument(argc, argv, 3, "9")));
    if (mode == "idle")
        return Idle(Argument(argc, argv, 2, DefaultProgram("Project1")), std::stod(Argument(argc, argv, 3, "10")));
    if (mode == "hostmemory")
        return HostMemory(Argument(argc, argv, 2, ""), std::stod(Argument(argc, argv, 3, "3")));
    std::fprintf(stderr, "glpanel_bench: unknown mode '%s' (frames, callgrind, startup, idle, hostmemory)\n",
        mode.c_str());
    return 2;
}
}

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        Application->Initialize();
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "glpanel_bench: %s\n", error.what());
        return 1;
    }
}
