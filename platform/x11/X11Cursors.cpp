// The cursor table on X: the default (the parent's), none, and the standard shapes.
#include "X11WindowSystem.h"

#include "X11BlankCursor.h"

#include <X11/cursorfont.h>

namespace {
struct TCursorShape {
    TCursor Id;
    unsigned int Shape;
};

constexpr TCursorShape CursorShapes[] = {
    { crArrow, XC_left_ptr },
    { crCross, XC_crosshair },
    { crIBeam, XC_xterm },
    { crSizeNESW, XC_bottom_left_corner },
    { crSizeNS, XC_sb_v_double_arrow },
    { crSizeNWSE, XC_bottom_right_corner },
    { crSizeWE, XC_sb_h_double_arrow },
    { crUpArrow, XC_sb_up_arrow },
    { crHourGlass, XC_watch },
    { crNo, XC_X_cursor },
    { crHandPoint, XC_hand2 },
};
}

Cursor TX11WindowSystem::CursorFor(TCursor cursor)
{
    auto it = FCursors.find(cursor);
    if (it != FCursors.end())
        return it->second;
    Cursor made = 0;
    if (cursor == crNone) {
        // The pointer is not drawn at all.
        made = X11CreateBlankCursor(FDisplay, RootWindow(FDisplay, FScreen));
    } else {
        for (const TCursorShape& s : CursorShapes)
            if (s.Id == cursor)
                made = XCreateFontCursor(FDisplay, s.Shape);
    }
    if (made)
        FCursors.emplace(cursor, made);
    return made;
}

void TX11WindowSystem::SetWindowCursor(HWND window, TCursor cursor)
{
    if (!window)
        return;
    window->CursorId = cursor;
    if (!window->XWindow)
        return;
    // Ids without a shape of their own show the default, like crDefault.
    Cursor shape = cursor == crDefault ? 0 : CursorFor(cursor);
    if (shape)
        XDefineCursor(FDisplay, window->XWindow, shape);
    else
        XUndefineCursor(FDisplay, window->XWindow);
}
