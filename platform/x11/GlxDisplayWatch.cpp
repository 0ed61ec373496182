/*
 * Registers an extension of its own on the connection, so that Xlib calls the one stored callback
 * when closing it.
 */
#include "GlxDisplayWatch.h"

#include <X11/Xlibint.h>

namespace {
TGlxDisplayClosed Closed = nullptr;

int OnCloseDisplay(Display* display, XExtCodes*)
{
    if (Closed)
        Closed(display);
    return 0;
}
}

void GlxWatchDisplayClose(Display* display, TGlxDisplayClosed closed)
{
    Closed = closed;
    if (XExtCodes* codes = XAddExtension(display))
        XESetCloseDisplay(display, codes->extension, OnCloseDisplay);
}
