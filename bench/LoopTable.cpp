/*
 * Runs the frame-loop tables one after another and prints them. PrintLoopTable first takes the
 * instruction counts, then prints the off-screen and Wayland tables, and last measures the X loops
 * once per thread setting. The loops are looked up once for X, and each thread setting works on
 * its own copy of them.
 */
#include "LoopTable.h"

#include "LoopRun.h"
#include "WaylandLoopTable.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {
constexpr TLoop Loops[] = { { "raw Xlib/GLX", "raw" }, { "panel", "panel" }, { "GLFW", "glfw" },
    { "SDL2", "sdl2" }, { "freeglut", "freeglut" }, { "FLTK", "fltk" } };
// Without a display, the same way.
constexpr TLoop OffScreenLoops[] = { { "raw EGL", "raw_egl" }, { "panel (null)", "panel" } };

// llvmpipe's own choice when the variable is unset: a thread per processor, at most 16.
int DefaultRasteriserThreads()
{
    // The lower bound also covers sysconf failing with -1, which gives 1; 32 processors give 16.
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<int>(std::clamp(processors, 1L, 16L));
}

// The null backend's panel drawing off screen beside the raw EGL loop, with
// no display at all: frame rates only (their start-up is not watched).
void PrintOffScreenTable(const TLoopTableSettings& settings)
{
    std::vector<TLoopFigures> loops = BuiltLoops(settings, OffScreenLoops);
    std::printf("== off-screen frame loops, no display (DISPLAY unset; the panel with GLPANEL_WINDOW_SYSTEM=null), "
                "LP_NUM_THREADS=0, %d runs of %g s in %d interleaved slices, 185x201\n",
        settings.Runs, settings.RunSeconds, SlicesPerRun);
    // A changed copy rather than the caller's settings. It has to stay alive as long as
    // `measurement`, which keeps a reference to it.
    TLoopTableSettings frameRatesOnly = settings;
    frameRatesOnly.StartupRuns = 0;
    // The 0 is the thread count; std::nullopt stands for a variable to be unset, as against one
    // set to a value.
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
    // Counted once, before the thread settings, because callgrind runs set LP_NUM_THREADS
    // themselves.
    if (settings.CallgrindFrames > 0)
        CountInstructions(loops, settings, "", {}, PrivateXvfb, "glXSwapBuffers");

    PrintOffScreenTable(settings);
#if GLPANEL_BENCH_WAYLAND
    PrintWaylandTable(settings);
#else
    std::printf("== frame loops on Wayland: not built (the build has no Wayland backend)\n");
#endif

    // The headline last, so the figure closing the output is its own.
    int threadSettings[] = { DefaultRasteriserThreads(), 0 };
    // The default is at least 1, so exactly one of the two settings is 0 and the headline is
    // printed once.
    for (int threads : threadSettings) {
        bool headline = threads == 0;
        std::printf("== frame loops, LP_NUM_THREADS=%d (%s), %d runs of %g s in %d interleaved slices, 185x201\n",
            threads,
            headline ? "the headline: every frame rasterised on the drawing thread"
                     : "llvmpipe's default here: a thread per processor",
            settings.Runs, settings.RunSeconds, SlicesPerRun);
        // The copy brings along the instruction counts but starts with empty per-run lists, so the
        // two settings do not mix their figures.
        std::vector<TLoopFigures> run = loops;
        TLoopRun measurement(run, settings, threads);
        measurement.Measure();
        TSpread ratio = PrintVerdicts(run, measurement, settings, "panel/raw");
        std::printf("frame-rate ratio (panel/raw), LP_NUM_THREADS=%d: median %.3f of %zu runs, min %.3f, max %.3f\n",
            threads, ratio.Median, run[PanelLoop].RatioToRaw.size(), ratio.Min, ratio.Max);
        if (headline)
            std::printf("frame-rate ratio (panel/raw): %.3f\n", ratio.Median);
    }
}
