// Filled rectangles and lines, drawn with cairo on the window's image
// (committed with the window, WaylandPaints.cpp), aliased like the other
// backends' so every pixel is the colour asked or untouched.
#include "WaylandWindowSystem.h"

#include "CairoLibrary.h"

#include <algorithm>
#include <cmath>

namespace {
// The platform's dashed pen: long dashes, short gaps.
constexpr int DashOn = 18;
constexpr int DashOff = 6;
}

void TWaylandWindowSystem::FillRect(HWND window, const TRect& rect, TRgb color)
{
    TWaylandWindow* record = Find(window);
    if (!record || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    TSize size = ClientSizeOf(record);
    // Only what lies inside the window, so no coordinate is out of cairo's range.
    TRect inside { std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, size.Width), std::min(rect.Bottom, size.Height) };
    if (inside.Width() <= 0 || inside.Height() <= 0)
        return;
    cairo_t* cr = DrawingOn(record);
    if (!cr)
        return;
    const TCairoLibrary& cairo = *CairoLibrary();
    cairo.cairo_save(cr);
    cairo.cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo.cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSourceRgb(cairo, cr, color);
    cairo.cairo_rectangle(cr, inside.Left, inside.Top, inside.Width(), inside.Height());
    cairo.cairo_fill(cr);
    cairo.cairo_restore(cr);
}

void TWaylandWindowSystem::DrawLine(HWND window, int x1, int y1, int x2, int y2, TRgb color, int width, bool dashed)
{
    TWaylandWindow* record = Find(window);
    if (!record)
        return;
    cairo_t* cr = DrawingOn(record);
    if (!cr)
        return;
    const TCairoLibrary& cairo = *CairoLibrary();
    TSize size = ClientSizeOf(record);
    width = std::clamp(width, 1, std::max(size.Width, size.Height) + 1);
    // Through the pixels' centres, both end points drawn: the path runs
    // half a pen past each end, with butt caps so the dashes start at the
    // first pixel's edge.
    double fromX = x1 + 0.5;
    double fromY = y1 + 0.5;
    double toX = x2 + 0.5;
    double toY = y2 + 0.5;
    double length = std::hypot(toX - fromX, toY - fromY);
    double reach = width / 2.0;
    double dx = length > 0 ? (toX - fromX) / length * reach : reach;
    double dy = length > 0 ? (toY - fromY) / length * reach : 0;
    // Held to a range cairo's fixed point takes; beyond the window nothing shows anyway.
    auto held = [&](double value) { return std::clamp(value, -1e6, 1e6); };
    cairo.cairo_save(cr);
    cairo.cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo.cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSourceRgb(cairo, cr, color);
    cairo.cairo_set_line_width(cr, width);
    cairo.cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (dashed) {
        double dashes[] = { static_cast<double>(DashOn * width), static_cast<double>(DashOff * width) };
        cairo.cairo_set_dash(cr, dashes, 2, 0);
    }
    cairo.cairo_move_to(cr, held(fromX - dx), held(fromY - dy));
    cairo.cairo_line_to(cr, held(toX + dx), held(toY + dy));
    cairo.cairo_stroke(cr);
    cairo.cairo_restore(cr);
}
