// Filled rectangles and lines, through one graphics context per depth.
#include "X11WindowSystem.h"

#include "WindowSystemBackends.h"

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

TRgb TX11WindowSystem::SystemColorRgb(int index) { return LightThemeSystemColorRgb(index); }

void TX11WindowSystem::FillRect(HWND window, const TRect& rect, TRgb color)
{
    // Only what can lie inside an X window is drawn, so no coordinate wraps.
    TRect inside { std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, MaxX11WindowSize),
        std::min(rect.Bottom, MaxX11WindowSize) };
    if (!window || !window->XWindow || inside.Width() <= 0 || inside.Height() <= 0)
        return;
    GC gc = GcFor(*window);
    XSetForeground(FDisplay, gc, PixelOf(*window, color));
    XFillRectangle(FDisplay, window->XWindow, gc, inside.Left, inside.Top, static_cast<unsigned>(inside.Width()),
        static_cast<unsigned>(inside.Height()));
}

void TX11WindowSystem::DrawLine(HWND window, int x1, int y1, int x2, int y2, TRgb color, int width, bool dashed)
{
    if (!window || !window->XWindow)
        return;
    GC gc = GcFor(*window);
    XSetForeground(FDisplay, gc, PixelOf(*window, color));
    width = std::clamp(width, 1, MaxX11WindowSize);
    // Width 1 is drawn as an X thin line, whose butt cap still covers the last
    // point, so both end points are drawn; wider pens project over their ends.
    XSetLineAttributes(FDisplay, gc, width == 1 ? 0u : static_cast<unsigned>(width),
        dashed ? LineOnOffDash : LineSolid, width == 1 ? CapButt : CapProjecting, JoinMiter);
    if (dashed) {
        char dashes[] = { static_cast<char>(std::min(127, DashOn * width)), static_cast<char>(std::min(127, DashOff * width)) };
        XSetDashes(FDisplay, gc, 0, dashes, 2);
    }
    XDrawLine(FDisplay, window->XWindow, gc, X11Position(x1), X11Position(y1), X11Position(x2), X11Position(y2));
}
