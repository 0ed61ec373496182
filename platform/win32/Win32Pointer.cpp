// Pointer input: the mouse messages handed to the window sinks as they
// come, and the pointer capture, which is the system's own.
#include "Win32WindowSystem.h"

#include <windowsx.h>

namespace {
struct TShiftKey {
    int Key;
    TShiftFlag Flag;
};
// The mouse buttons' key numbers are 1 (left), 2 (right) and 4 (middle).
constexpr TShiftKey ShiftKeys[] = {
    { VK_SHIFT, TShiftFlag::Shift }, { VK_MENU, TShiftFlag::Alt }, { VK_CONTROL, TShiftFlag::Ctrl },
    { 1, TShiftFlag::Left }, { 2, TShiftFlag::Right }, { 4, TShiftFlag::Middle },
};

struct TButtonMessage {
    UINT Down;
    UINT Up;
    TMouseButton Button;
};
constexpr TButtonMessage ButtonMessages[] = {
    { WM_LBUTTONDOWN, WM_LBUTTONUP, TMouseButton::mbLeft },
    { WM_RBUTTONDOWN, WM_RBUTTONUP, TMouseButton::mbRight },
    { WM_MBUTTONDOWN, WM_MBUTTONUP, TMouseButton::mbMiddle },
};
}

TShiftState Win32ShiftStateNow()
{
    TShiftState shift = 0;
    for (const TShiftKey& k : ShiftKeys)
        if (GetKeyState(k.Key) & 0x8000)
            shift |= static_cast<TShiftState>(k.Flag);
    return shift;
}

bool TWin32WindowSystem::Mouse(TWin32Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window.Sink)
        return false;
    // The message's own key state: the buttons after a press or a release, as the sink expects.
    TShiftState shift = 0;
    if (wParam & MK_SHIFT)
        shift |= static_cast<TShiftState>(TShiftFlag::Shift);
    if (wParam & MK_CONTROL)
        shift |= static_cast<TShiftState>(TShiftFlag::Ctrl);
    if (wParam & MK_LBUTTON)
        shift |= static_cast<TShiftState>(TShiftFlag::Left);
    if (wParam & MK_RBUTTON)
        shift |= static_cast<TShiftState>(TShiftFlag::Right);
    if (wParam & MK_MBUTTON)
        shift |= static_cast<TShiftState>(TShiftFlag::Middle);
    if (GetKeyState(VK_MENU) & 0x8000)
        shift |= static_cast<TShiftState>(TShiftFlag::Alt);
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    if (message == WM_MOUSEMOVE) {
        window.Sink->WindowMouseMove(shift, x, y);
        return true;
    }
    if (message == WM_MOUSEWHEEL) {
        // The wheel's position comes in screen coordinates.
        POINT p { x, y };
        ScreenToClient(window.Handle, &p);
        window.Sink->WindowMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), shift, p.x, p.y);
        return true;
    }
    for (const TButtonMessage& b : ButtonMessages) {
        if (message == b.Down) {
            window.Sink->WindowMouseDown(b.Button, shift, x, y);
            return true;
        }
        if (message == b.Up) {
            window.Sink->WindowMouseUp(b.Button, shift, x, y);
            return true;
        }
    }
    return false;
}

void TWin32WindowSystem::SetCapture(HWND window)
{
    if (RecordOf(window))
        ::SetCapture(window);
}

void TWin32WindowSystem::ReleaseCapture() { ::ReleaseCapture(); }

HWND TWin32WindowSystem::GetCapture() const
{
    HWND captured = ::GetCapture();
    return RecordOf(captured) ? captured : nullptr;
}
