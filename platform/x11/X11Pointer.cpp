// Pointer input: X button and motion events turned into the Win32-shaped
// mouse calls of the window sinks, and the pointer capture.
#include "X11WindowSystem.h"

namespace {
struct TX11Button {
    unsigned int XButton;
    TMouseButton Button;
    TShiftFlag Held;
};
constexpr TX11Button Buttons[] = {
    { Button1, TMouseButton::mbLeft, TShiftFlag::Left },
    { Button2, TMouseButton::mbMiddle, TShiftFlag::Middle },
    { Button3, TMouseButton::mbRight, TShiftFlag::Right },
};

// X reports a wheel's notches as presses (and releases) of buttons 4 and 5.
constexpr unsigned int WheelAway = Button4;
constexpr unsigned int WheelToward = Button5;

constexpr long CaptureEventMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
}

void TX11WindowSystem::DispatchButton(TBackendWindow& window, const XButtonEvent& event)
{
    // X's state is the one before the event; Win32's has the button down after a press, up after a release.
    TShiftState shift = X11ShiftStateOf(event.state);
    if (event.button == WheelAway || event.button == WheelToward) {
        if (event.type == ButtonPress)
            window.Sink->WindowMouseWheel(event.button == WheelAway ? WheelDelta : -WheelDelta, shift, event.x, event.y);
        return;
    }
    for (const TX11Button& b : Buttons) {
        if (b.XButton != event.button)
            continue;
        auto held = static_cast<TShiftState>(b.Held);
        if (event.type == ButtonPress)
            window.Sink->WindowMouseDown(b.Button, static_cast<TShiftState>(shift | held), event.x, event.y);
        else
            window.Sink->WindowMouseUp(b.Button, static_cast<TShiftState>(shift & ~held), event.x, event.y);
        return;
    }
}

void TX11WindowSystem::DispatchMotion(TBackendWindow& window, XMotionEvent event)
{
    // As with Win32's WM_MOUSEMOVE, moves queued behind one another come as
    // one, the latest; whatever lies between two moves keeps its place.
    while (XEventsQueued(FDisplay, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(FDisplay, &next);
        if (next.type != MotionNotify || next.xmotion.window != event.window)
            break;
        XNextEvent(FDisplay, &next);
        event = next.xmotion;
    }
    window.Sink->WindowMouseMove(X11ShiftStateOf(event.state), event.x, event.y);
}

void TX11WindowSystem::SetCapture(HWND window)
{
    if (!window || FindWindow(window->XWindow) != window)
        return;
    // Events outside the window come to it too (owner_events False), in its
    // coordinates; the pointer keeps the cursor it had (None).
    X11BeginErrorTrap();
    int status = XGrabPointer(FDisplay, window->XWindow, False, CaptureEventMask, GrabModeAsync, GrabModeAsync, None,
        None, CurrentTime);
    int error = X11EndErrorTrap();
    FCapture = status == GrabSuccess && error == 0 ? window : nullptr;
}

void TX11WindowSystem::ReleaseCapture()
{
    if (!FCapture)
        return;
    FCapture = nullptr;
    XUngrabPointer(FDisplay, CurrentTime);
}

void TX11WindowSystem::ReleaseCaptureWithin(const TBackendWindow& window)
{
    for (const TBackendWindow* w = FCapture; w; w = w->Parent)
        if (w == &window) {
            ReleaseCapture();
            return;
        }
}
