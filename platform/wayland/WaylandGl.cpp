// A placeholder of the GL side: no GL yet.
#include "WaylandGl.h"

std::unique_ptr<TGlBackend> NewWaylandGl(TWaylandWindowSystem&) { return nullptr; }
