// The table of frame loops: the panel's, a raw Xlib/GLX one and each
// toolkit's that is built, run side by side with the same frame, once with
// llvmpipe's default number of threads and once with LP_NUM_THREADS=0 (the
// headline, which is printed last); before them the null backend's panel
// beside a raw EGL loop without a display, and the Wayland backend's panel
// beside a raw wl_egl_window loop (and GLFW's Wayland build) on weston.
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
    // Where GLFW's Wayland build (libglfw.so.3 of libglfw3-wayland) is
    // unpacked; empty: GLFW is left out on Wayland.
    std::string GlfwWaylandLibraries;
};

// Prints the table; its last line is "frame-rate ratio (panel/raw): R".
void PrintLoopTable(const TLoopTableSettings& settings);
