#include "WaylandLoopTable.h"

#include "LoopRun.h"
#include "WestonFirstFrame.h"
#include "WestonServer.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
// The raw loop in libdecor's frame shows what the title bar costs that the
// panel's form has and the bare raw loop has not. GLFW here is its Wayland
// build, unpacked beside the X11 one (TLoopTableSettings::GlfwWaylandLibraries).
constexpr TLoop WaylandLoops[] = { { "raw wl_egl", "raw_wayland" }, { "panel Wayland", "panel" },
    { "raw+libdecor", "raw_wayland_libdecor", false }, { "GLFW Wayland", "glfw" } };
constexpr std::size_t DecoratedRawLoop = 2;
constexpr std::size_t GlfwLoop = 3;

// Weston's headless backend with its pixman renderer.
TPrivateDisplay PrivateHeadlessWeston()
{
    auto server = std::make_shared<TWestonServer>();
    return { server, server->Environment() };
}
}

// The panel against the raw loop in libdecor's frame, which has the title
// bar the panel's form has: per-run ratios of the frame rate and the first
// frame, and the instruction counts' ratios.
void PrintAgainstDecoratedRaw(const std::vector<TLoopFigures>& loops)
{
    const TLoopFigures& panel = loops[PanelLoop];
    const TLoopFigures& decorated = loops[DecoratedRawLoop];
    auto perRun = [](const std::vector<double>& of, const std::vector<double>& to) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < of.size() && i < to.size(); ++i)
            ratios.push_back(of[i] / to[i]);
        return SpreadOf(ratios);
    };
    TSpread fps = perRun(panel.Fps, decorated.Fps);
    TSpread firstFrame = perRun(panel.FirstFrameMs, decorated.FirstFrameMs);
    std::printf("panel/raw+libdecor: frame rate median %.3f (%.3f-%.3f), first frame median %.2f (%.2f-%.2f)", fps.Median,
        fps.Min, fps.Max, firstFrame.Median, firstFrame.Min, firstFrame.Max);
    if (panel.InstructionsPerFrame && decorated.InstructionsPerFrame)
        std::printf(", instructions per frame %.3f", *panel.InstructionsPerFrame / *decorated.InstructionsPerFrame);
    if (panel.StartInstructions && decorated.StartInstructions)
        std::printf(", start-up instructions %.4f", *panel.StartInstructions / *decorated.StartInstructions);
    std::printf("\n");
}

// The panel on the Wayland backend beside the raw wl_egl_window loop and
// GLFW's Wayland build: frame rates on one headless weston the loops share,
// counts each on a headless weston of its own, start-ups on a weston that
// shows its output in a window of $DISPLAY's server, where its frames can be
// watched.
void PrintWaylandTable(const TLoopTableSettings& settings)
{
    std::vector<TLoopFigures> loops = BuiltLoops(settings, WaylandLoops);
    auto glfw = std::find_if(
        loops.begin(), loops.end(), [](const TLoopFigures& loop) { return loop.Label == WaylandLoops[GlfwLoop].Label; });
    if (glfw != loops.end() && settings.GlfwWaylandLibraries.empty()) {
        std::printf("%s: libglfw3-wayland is not unpacked (scripts/bench unpacks it into the build folder)\n",
            glfw->Label.c_str());
        loops.erase(glfw);
    } else if (glfw != loops.end()) {
        glfw->Environment["LD_LIBRARY_PATH"] = settings.GlfwWaylandLibraries;
    }
    const TEnvironmentChanges onWayland { { "DISPLAY", std::nullopt }, { "GLPANEL_WINDOW_SYSTEM", "wayland" } };
    if (settings.CallgrindFrames > 0)
        CountInstructions(loops, settings, " on Wayland (a headless weston for each run)", onWayland,
            PrivateHeadlessWeston, "eglSwapBuffers");
    std::printf("== frame loops on Wayland (weston, headless, pixman; the first frames watched on its x11 backend), "
                "LP_NUM_THREADS=0, %d runs of %g s in %d interleaved slices, 185x201\n",
        settings.Runs, settings.RunSeconds, SlicesPerRun);
    TPrivateDisplay compositor = PrivateHeadlessWeston();
    TWestonFirstFrame firstFrames;
    TLoopRun measurement(loops, settings, 0, WithChanges(onWayland, compositor.Environment),
        [&firstFrames](const std::string& program, const TEnvironmentChanges& environment) {
            return firstFrames.StartToFirstFrameMs(program, environment);
        });
    measurement.Measure();
    TSpread ratio = PrintVerdicts(loops, measurement, settings, "panel/raw wl_egl");
    PrintAgainstDecoratedRaw(loops);
    std::printf("Wayland frame-rate ratio (panel/raw wl_egl): median %.3f of %zu runs, min %.3f, max %.3f\n",
        ratio.Median, loops[PanelLoop].RatioToRaw.size(), ratio.Min, ratio.Max);
}
