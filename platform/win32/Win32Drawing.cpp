// Filled rectangles and lines with GDI brushes and pens.
#include "Win32WindowSystem.h"

#include <algorithm>

TWin32DeviceContext::TWin32DeviceContext(TWin32WindowSystem& ws, HWND window)
    : FWindow(window)
{
    TWin32Window* record = ws.RecordOf(window);
    if (!record)
        return;
    FDC = record->PaintDC;
    if (!FDC) {
        FDC = GetDC(window);
        FReleased = FDC != nullptr;
    }
    // Windows keep their device context (CS_OWNDC): modes we set go back.
    if (FDC)
        FSaved = SaveDC(FDC);
}

TWin32DeviceContext::~TWin32DeviceContext()
{
    if (!FDC)
        return;
    RestoreDC(FDC, FSaved);
    if (FReleased)
        ReleaseDC(FWindow, FDC);
}

TRgb TWin32WindowSystem::SystemColorRgb(int index)
{
    // GetSysColor has no answer for an index it does not know: black, as elsewhere.
    constexpr int LastSystemColor = COLOR_MENUBAR;
    return index >= 0 && index <= LastSystemColor ? RgbOfColorRef(GetSysColor(index)) : 0x000000;
}

void TWin32WindowSystem::FillRect(HWND window, const TRect& rect, TRgb color)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    TWin32DeviceContext dc(*this, window);
    if (!dc.Get())
        return;
    RECT area { rect.Left, rect.Top, rect.Right, rect.Bottom };
    HBRUSH brush = CreateSolidBrush(ColorRefOf(color));
    ::FillRect(dc.Get(), &area, brush);
    DeleteObject(brush);
}

void TWin32WindowSystem::DrawLine(HWND window, int x1, int y1, int x2, int y2, TRgb color, int width, bool dashed)
{
    TWin32DeviceContext dc(*this, window);
    if (!dc.Get())
        return;
    width = std::max(1, width);
    COLORREF ink = ColorRefOf(color);
    HPEN pen = nullptr;
    if (width == 1) {
        pen = CreatePen(dashed ? PS_DASH : PS_SOLID, 1, ink);
    } else {
        // Wide dashed lines need a geometric pen; square ends cover the end points.
        LOGBRUSH brush { BS_SOLID, ink, 0 };
        pen = ExtCreatePen(PS_GEOMETRIC | (dashed ? PS_DASH : PS_SOLID) | PS_ENDCAP_SQUARE | PS_JOIN_MITER,
            static_cast<DWORD>(width), &brush, 0, nullptr);
    }
    if (!pen)
        return;
    HGDIOBJ previous = SelectObject(dc.Get(), pen);
    // Dashes over a gap leave the background as it is.
    SetBkMode(dc.Get(), TRANSPARENT);
    MoveToEx(dc.Get(), x1, y1, nullptr);
    LineTo(dc.Get(), x2, y2);
    // GDI leaves out a line's last point; the other backend draws both ends.
    if (width == 1 && !dashed)
        SetPixelV(dc.Get(), x2, y2, ink);
    SelectObject(dc.Get(), previous);
    DeleteObject(pen);
}
