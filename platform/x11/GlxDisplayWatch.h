// Tells the GL side when a connection closes. Kept apart because the Xlib
// header that declares the close hook clashes with the WGL-shaped types.
#pragma once

#include <X11/Xlib.h>

using TGlxDisplayClosed = void (*)(Display* display);
void GlxWatchDisplayClose(Display* display, TGlxDisplayClosed closed);
