// The Wayland backend's panel beside a raw wl_egl_window loop and GLFW's
// Wayland build, on weston compositors of the benchmark's own.
#pragma once

#include "LoopTable.h"

void PrintWaylandTable(const TLoopTableSettings& settings);
