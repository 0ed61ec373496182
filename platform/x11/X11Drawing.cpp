// Filled rectangles and lines, through one graphics context per depth.
#include "X11WindowSystem.h"

#include <algorithm>

namespace {
// The platform's dashed pen: long dashes, short gaps.
constexpr int DashOn = 18;
constexpr int DashOff = 6;
}

GC TX11WindowSystem::GcFor(TBackendWindow& window)
{
    // A graphics context serves only drawables of the depth it was made for
    // (a GL window may be deeper than the screen's default).
    auto it = FGcByDepth.find(window.Depth);
    if (it != FGcByDepth.end())
        return it->second;
    XGCValues values {};
    values.graphics_exposures = False;
    GC gc = XCreateGC(FDisplay, window.XWindow, GCGraphicsExposures, &values);
    FGcByDepth.emplace(window.Depth, gc);
    return gc;
}

void TX11WindowSystem::FillRect(HWND window, const TRect& rect, TRgb color)
{
    if (!window || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    GC gc = GcFor(*window);
    XSetForeground(FDisplay, gc, PixelOf(*window, color));
    XFillRectangle(FDisplay, window->XWindow, gc, rect.Left, rect.Top, static_cast<unsigned>(rect.Width()),
        static_cast<unsigned>(rect.Height()));
}

void TX11WindowSystem::DrawLine(HWND window, int x1, int y1, int x2, int y2, TRgb color, int width, bool dashed)
{
    if (!window)
        return;
    GC gc = GcFor(*window);
    XSetForeground(FDisplay, gc, PixelOf(*window, color));
    width = std::max(1, width);
    // Width 1 is drawn as an X thin line, whose butt cap still covers the last
    // point, so both end points are drawn; wider pens project over their ends.
    XSetLineAttributes(FDisplay, gc, width == 1 ? 0u : static_cast<unsigned>(width),
        dashed ? LineOnOffDash : LineSolid, width == 1 ? CapButt : CapProjecting, JoinMiter);
    if (dashed) {
        char dashes[] = { static_cast<char>(std::min(127, DashOn * width)), static_cast<char>(std::min(127, DashOff * width)) };
        XSetDashes(FDisplay, gc, 0, dashes, 2);
    }
    XDrawLine(FDisplay, window->XWindow, gc, x1, y1, x2, y2);
}
