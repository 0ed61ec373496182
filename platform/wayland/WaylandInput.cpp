// The seat and the capture. The capture is the portable rule on top of
// Wayland's own implicit grab (pointer events keep going to the surface a
// button went down on until it is up): it ends when released, or when its
// window goes or can no longer be seen, and a window in another top-level
// window gets no pointer input while it is held.
#include "WaylandInput.h"

#include "WaylandWindowSystem.h"

#include <wayland-client.h>

#include <algorithm>

namespace {
// Version 5 brings the wheel's notches (axis_discrete); 8 would replace them
// with value120, which the notches here need not.
constexpr std::uint32_t HighestSeatVersion = 7;
}

struct TWaylandSeatEvents {
    static void Capabilities(void* data, wl_seat*, std::uint32_t capabilities)
    {
        static_cast<TWaylandInput*>(data)->SeatCapabilities(capabilities);
    }
    static void Name(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener Listener = { Capabilities, Name };
};

TWaylandInput::TWaylandInput(TWaylandWindowSystem& system)
    : FSystem(system)
{
}

TWaylandInput::~TWaylandInput()
{
    StopPointer();
    StopKeyboard();
    StopCursors();
    if (FSeat) {
        if (FSeatVersion >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(FSeat);
        else
            wl_seat_destroy(FSeat);
    }
}

void TWaylandInput::BindSeat(wl_registry* registry, std::uint32_t name, std::uint32_t version)
{
    if (FSeat)
        return;
    FSeatVersion = std::min(version, HighestSeatVersion);
    FSeat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, FSeatVersion));
    wl_seat_add_listener(FSeat, &TWaylandSeatEvents::Listener, this);
}

void TWaylandInput::SeatCapabilities(std::uint32_t capabilities)
{
    if (capabilities & WL_SEAT_CAPABILITY_POINTER)
        StartPointer();
    else
        StopPointer();
    if (capabilities & WL_SEAT_CAPABILITY_KEYBOARD)
        StartKeyboard();
    else
        StopKeyboard();
}

bool TWaylandInput::IsWithin(const TWaylandWindow* window, const TWaylandWindow* ancestor)
{
    for (; window; window = window->Parent)
        if (window == ancestor)
            return true;
    return false;
}

void TWaylandInput::WindowHidden(TWaylandWindow* window)
{
    if (IsWithin(FCapture, window))
        FCapture = nullptr;
}

void TWaylandInput::WindowDestroyed(TWaylandWindow* window)
{
    WindowHidden(window);
    if (IsWithin(FPointerWindow, window))
        FPointerWindow = nullptr;
    // Its move went with it from the queue; another window made at the same
    // address must not update it.
    if (FWaitingMove && IsWithin(FWaitingMoveWindow, window))
        FWaitingMove.reset();
    if (IsWithin(FKeyboardWindow, window)) {
        FKeyboardWindow = nullptr;
        StopRepeat();
    }
}

void TWaylandInput::SetCapture(TWaylandWindow* window)
{
    // A window that cannot be seen takes no pointer input (as X refuses the grab).
    FCapture = window && FSystem.WindowViewable(HandleOf(window)) ? window : nullptr;
}

void TWaylandInput::ReleaseCapture() { FCapture = nullptr; }

void TWaylandWindowSystem::SetWindowCursor(HWND window, TCursor cursor)
{
    if (IsLive(WaylandWindowOf(window)))
        Input().SetCursor(WaylandWindowOf(window), cursor);
}

void TWaylandWindowSystem::SetCapture(HWND window)
{
    if (IsLive(WaylandWindowOf(window)))
        Input().SetCapture(WaylandWindowOf(window));
}

void TWaylandWindowSystem::ReleaseCapture() { Input().ReleaseCapture(); }

HWND TWaylandWindowSystem::GetCapture() const { return HandleOf(FInput->Capture()); }
