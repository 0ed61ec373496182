/*
 * Builds an invisible 1x1 cursor by writing two protocol requests straight into Xlib's output
 * buffer. X11CreateBlankCursor makes a one-bit pixmap, clears it through an ordinary GC and passes
 * it as both source and mask. Each request helper holds the display lock until its last field is
 * filled in, then lets a synchronous connection wait.
 */
#include "X11BlankCursor.h"

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

namespace {
// What Xlib's request macros end with: a synchronous connection waits here.
void AfterRequest(Display* display)
{
    if (display->synchandler)
        display->synchandler(display);
}

Pixmap CreateBitmap(Display* display, Window root)
{
    LockDisplay(display);
    auto* request = static_cast<xCreatePixmapReq*>(_XGetRequest(display, X_CreatePixmap, SIZEOF(xCreatePixmapReq)));
    Pixmap bitmap = XAllocID(display);
    request->depth = 1;
    request->pid = static_cast<CARD32>(bitmap);
    request->drawable = static_cast<CARD32>(root);
    request->width = 1;
    request->height = 1;
    UnlockDisplay(display);
    // The handler may take the display lock itself, so it runs only after the unlock.
    AfterRequest(display);
    return bitmap;
}

// Black on black with the mask all clear: nothing of it is drawn.
Cursor CreateCursor(Display* display, Pixmap source, Pixmap mask)
{
    LockDisplay(display);
    auto* request = static_cast<xCreateCursorReq*>(_XGetRequest(display, X_CreateCursor, SIZEOF(xCreateCursorReq)));
    Cursor cursor = XAllocID(display);
    request->cid = static_cast<CARD32>(cursor);
    request->source = static_cast<CARD32>(source);
    request->mask = static_cast<CARD32>(mask);
    request->foreRed = request->foreGreen = request->foreBlue = 0;
    request->backRed = request->backGreen = request->backBlue = 0;
    request->x = 0;
    request->y = 0;
    UnlockDisplay(display);
    AfterRequest(display);
    return cursor;
}
}

Cursor X11CreateBlankCursor(Display* display, Window root)
{
    Pixmap blank = CreateBitmap(display, root);
    GC gc = XCreateGC(display, blank, 0, nullptr);
    XSetForeground(display, gc, 0);
    // A new pixmap's contents are undefined, so its one bit is cleared before it serves as the
    // mask.
    XFillRectangle(display, blank, gc, 0, 0, 1, 1);
    XFreeGC(display, gc);
    Cursor cursor = CreateCursor(display, blank, blank);
    // The cursor no longer needs the pixmap once the server has created it.
    XFreePixmap(display, blank);
    return cursor;
}
