// The Wayland backend's GL: EGL on the compositor's display (Wayland's EGL
// platform), desktop GL, each window's surface a wl_egl_window on the
// window's own wl_surface, presented at EGL's interval 0 and paced by the
// backend (WaylandGlPacing.h). Everything else is platform/egl/'s.
#pragma once

#include "GlBackend.h"

#include <memory>

class TWaylandWindowSystem;

// Made at connection; EGL is opened only when a window first asks for a
// pixel format, so a program that draws no GL maps no GL driver.
std::unique_ptr<TGlBackend> NewWaylandGl(TWaylandWindowSystem& system);
