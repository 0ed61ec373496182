#include "WaylandLoopTable.h"

#include "LoopRun.h"
#include "WestonFirstFrame.h"
#include "WestonServer.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
// GLFW here is its Wayland build, unpacked beside the X11 one
// (TLoopTableSettings::GlfwWaylandLibraries).
constexpr TLoop WaylandLoops[] = { { "raw wl_egl", "raw_wayland" }, { "panel Wayland", "panel" },
    { "GLFW Wayland", "glfw" } };

// Weston's headless backend with its pixman renderer.
TPrivateDisplay PrivateHeadlessWeston()
{
    auto server = std::make_shared<TWestonServer>();
    return { server, server->Environment() };
}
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
        loops.begin(), loops.end(), [](const TLoopFigures& loop) { return loop.Label == WaylandLoops[2].Label; });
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
    std::printf("Wayland frame-rate ratio (panel/raw wl_egl): median %.3f of %zu runs, min %.3f, max %.3f\n",
        ratio.Median, loops[PanelLoop].RatioToRaw.size(), ratio.Min, ratio.Max);
}
