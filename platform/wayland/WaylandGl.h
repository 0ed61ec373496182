// The Wayland backend's GL: EGL on the compositor's display. (A placeholder
// until the GL side lands.)
#pragma once

#include "GlBackend.h"

#include <memory>

class TWaylandWindowSystem;

// Made at connection; null where the connection has no GL.
std::unique_ptr<TGlBackend> NewWaylandGl(TWaylandWindowSystem& system);
