// The cursor that draws nothing, kept apart: making it takes the protocol
// requests themselves.
#pragma once

#include <X11/Xlib.h>

// An all-transparent 1x1 cursor on the screen of `root`. Made with the bare
// CreatePixmap and CreateCursor requests: Xlib's own calls for a bitmap or a
// pixmap cursor first load and ask the cursor-theme library (libXcursor, the
// Render extension, the resource files), about 0.7 ms of a program's start
// for a cursor no theme changes.
Cursor X11CreateBlankCursor(Display* display, Window root);
