// Pointer input: wl_pointer's events turned into the Win32-shaped mouse calls
// of the window sinks. Coordinates come surface-local, so the window under
// the pointer has them in its client coordinates already (in surface units,
// which are the output scale's pixels each); the capture gets them moved by
// the two windows' offsets in their top-level window.
#include "WaylandInput.h"

#include "WaylandWindowSystem.h"

#include <wayland-client.h>

#include <cmath>
#include <memory>
#include <linux/input-event-codes.h>

namespace {
struct TWaylandButton {
    std::uint32_t Code;
    TMouseButton Button;
    TShiftFlag Held;
};
constexpr TWaylandButton Buttons[] = {
    { BTN_LEFT, TMouseButton::mbLeft, TShiftFlag::Left },
    { BTN_RIGHT, TMouseButton::mbRight, TShiftFlag::Right },
    { BTN_MIDDLE, TMouseButton::mbMiddle, TShiftFlag::Middle },
};

// A wheel without notches (a touchpad) scrolls by surface units; a notch of
// a wheel is 10 of them on the compositors that say both.
constexpr double AxisUnitsPerNotch = 10.0;

int PixelOf(double surfaceCoordinate) { return static_cast<int>(std::floor(surfaceCoordinate)); }
}

struct TWaylandPointerEvents {
    static TWaylandInput& Input(void* data) { return *static_cast<TWaylandInput*>(data); }

    static void Enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
    {
        Input(data).PointerEntered(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) { Input(data).PointerLeft(); }
    static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
    {
        Input(data).PointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state)
    {
        Input(data).PointerButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    }
    static void Axis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value)
    {
        Input(data).PointerAxis(axis, wl_fixed_to_double(value));
    }
    static void Frame(void*, wl_pointer*) {}
    static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    // Sent before the axis event of the same notches.
    static void AxisDiscrete(void* data, wl_pointer*, std::uint32_t axis, std::int32_t discrete)
    {
        if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL)
            Input(data).FWheelNotches += discrete;
    }
    static void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

    static constexpr wl_pointer_listener Listener = {
        Enter, Leave, Motion, Button, Axis, Frame, AxisSource, AxisStop, AxisDiscrete, AxisValue120,
    };
};

void TWaylandInput::StartPointer()
{
    if (FPointer)
        return;
    FPointer = wl_seat_get_pointer(FSeat);
    wl_pointer_add_listener(FPointer, &TWaylandPointerEvents::Listener, this);
}

void TWaylandInput::StopPointer()
{
    if (!FPointer)
        return;
    if (FSeatVersion >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(FPointer);
    else
        wl_pointer_destroy(FPointer);
    FPointer = nullptr;
    FPointerWindow = nullptr;
    FButtons = 0;
}

void TWaylandInput::PointerEntered(std::uint32_t serial, wl_surface* surface, double x, double y)
{
    FEnterSerial = serial;
    // Null for a surface not ours: libdecor's title bar sets its own cursor.
    FPointerWindow = surface ? FSystem.WindowOfSurface(surface) : nullptr;
    if (!FPointerWindow)
        return;
    ShowCursorOfPointerWindow();
    PointerMoved(x, y);
}

void TWaylandInput::PointerLeft()
{
    FPointerWindow = nullptr;
    // Buttons let go elsewhere are never reported to us.
    FButtons = 0;
}

void TWaylandInput::PointerMoved(double x, double y)
{
    // Surface units are Scale() of our pixels each.
    FPointerX = x * FSystem.Scale();
    FPointerY = y * FSystem.Scale();
    if (FPointerWindow)
        QueuePointerEvent(TPointerEvent { TPointerEvent::TKind::Move, TMouseButton::mbLeft, ShiftState(), 0,
            PixelOf(FPointerX), PixelOf(FPointerY) });
}

void TWaylandInput::PointerButton(std::uint32_t code, bool pressed)
{
    for (const TWaylandButton& b : Buttons) {
        if (b.Code != code)
            continue;
        auto held = static_cast<TShiftState>(b.Held);
        // As Win32's: the state after the event, a press's button down, a release's up.
        FButtons = static_cast<TShiftState>(pressed ? FButtons | held : FButtons & ~held);
        if (FPointerWindow)
            QueuePointerEvent(TPointerEvent { pressed ? TPointerEvent::TKind::Down : TPointerEvent::TKind::Up, b.Button,
                ShiftState(), 0, PixelOf(FPointerX), PixelOf(FPointerY) });
        return;
    }
}

void TWaylandInput::PointerAxis(std::uint32_t axis, double value)
{
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL)
        return;
    // Wayland's positive is down, toward the user; Win32's is away from the user.
    double notches = FWheelNotches != 0 ? FWheelNotches : value / AxisUnitsPerNotch;
    FWheelNotches = 0;
    int delta = static_cast<int>(std::lround(-notches * WheelDelta));
    if (FPointerWindow && delta != 0)
        QueuePointerEvent(TPointerEvent { TPointerEvent::TKind::Wheel, TMouseButton::mbLeft, ShiftState(), delta,
            PixelOf(FPointerX), PixelOf(FPointerY) });
}

void TWaylandInput::QueuePointerEvent(const TPointerEvent& event)
{
    TWaylandWindow* under = FPointerWindow;
    if (event.Kind != TPointerEvent::TKind::Move) {
        FWaitingMove.reset();
        FSystem.QueueEvent(under, [this, under, event](IWindowEventSink&) { DeliverPointerEvent(under, event); });
        return;
    }
    if (FWaitingMove && FWaitingMoveWindow == under) {
        *FWaitingMove = event;
        return;
    }
    auto move = std::make_shared<TPointerEvent>(event);
    FWaitingMove = move;
    FWaitingMoveWindow = under;
    FSystem.QueueEvent(under, [this, under, move](IWindowEventSink&) {
        if (FWaitingMove == move)
            FWaitingMove.reset();
        DeliverPointerEvent(under, *move);
    });
}

void TWaylandInput::DeliverPointerEvent(TWaylandWindow* under, const TPointerEvent& event)
{
    TWaylandWindow* target = under;
    int x = event.X;
    int y = event.Y;
    if (FCapture && FCapture != under) {
        // Wayland tells nothing of where the pointer is over another
        // top-level window: the capture cannot have it, and nobody else may.
        if (FSystem.TopLevelOf(FCapture) != FSystem.TopLevelOf(under))
            return;
        TPoint from = FSystem.ClientOriginOnTopLevel(under);
        TPoint to = FSystem.ClientOriginOnTopLevel(FCapture);
        x = SaturatedDifference(SaturatedSum(x, from.X), to.X);
        y = SaturatedDifference(SaturatedSum(y, from.Y), to.Y);
        target = FCapture;
    }
    IWindowEventSink* sink = target->Sink;
    if (!sink)
        return;
    switch (event.Kind) {
    case TPointerEvent::TKind::Move:
        sink->WindowMouseMove(event.Shift, x, y);
        break;
    case TPointerEvent::TKind::Down:
        sink->WindowMouseDown(event.Button, event.Shift, x, y);
        break;
    case TPointerEvent::TKind::Up:
        sink->WindowMouseUp(event.Button, event.Shift, x, y);
        break;
    case TPointerEvent::TKind::Wheel:
        sink->WindowMouseWheel(event.Delta, event.Shift, x, y);
        break;
    }
}
