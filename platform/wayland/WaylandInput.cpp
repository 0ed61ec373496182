// A placeholder of the input side: capture is kept, nothing is bound.
#include "WaylandInput.h"

#include "WaylandWindowSystem.h"

TWaylandInput::TWaylandInput(TWaylandWindowSystem& system)
    : FSystem(system)
{
}

TWaylandInput::~TWaylandInput() = default;

void TWaylandInput::BindSeat(wl_registry*, std::uint32_t, std::uint32_t) {}

void TWaylandInput::WindowHidden(TWaylandWindow* window)
{
    if (FCapture == window)
        FCapture = nullptr;
}

void TWaylandInput::WindowDestroyed(TWaylandWindow* window) { WindowHidden(window); }

int TWaylandInput::MillisecondsToNextTimer() const { return -1; }

void TWaylandInput::RunDueTimers() {}

void TWaylandInput::SetCapture(TWaylandWindow* window) { FCapture = window; }

void TWaylandInput::ReleaseCapture() { FCapture = nullptr; }

void TWaylandInput::SetCursor(TWaylandWindow* window, TCursor cursor) { window->Cursor = cursor; }

void TWaylandWindowSystem::SetWindowCursor(HWND window, TCursor cursor)
{
    if (TWaylandWindow* record = IsLive(WaylandWindowOf(window)) ? WaylandWindowOf(window) : nullptr)
        Input().SetCursor(record, cursor);
}

void TWaylandWindowSystem::SetCapture(HWND window)
{
    if (IsLive(WaylandWindowOf(window)))
        Input().SetCapture(WaylandWindowOf(window));
}

void TWaylandWindowSystem::ReleaseCapture() { Input().ReleaseCapture(); }

HWND TWaylandWindowSystem::GetCapture() const { return HandleOf(FInput->Capture()); }
