// The pointer and the keyboard of the Wayland backend: the seat, capture,
// cursors, keys and their repeat. (A placeholder until the input side lands.)
#pragma once

#include "WindowSystem.h"

#include <cstdint>

struct wl_registry;
struct TWaylandWindow;
class TWaylandWindowSystem;

class TWaylandInput {
public:
    explicit TWaylandInput(TWaylandWindowSystem& system);
    ~TWaylandInput();
    TWaylandInput(const TWaylandInput&) = delete;
    TWaylandInput& operator=(const TWaylandInput&) = delete;

    // The registry offers a wl_seat.
    void BindSeat(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    // The window (or one it sits in) is hidden: a capture in it ends.
    void WindowHidden(TWaylandWindow* window);
    // The window goes: nothing of it may be kept.
    void WindowDestroyed(TWaylandWindow* window);
    // The time to the nearest timer of input's (key repeat), -1 for none.
    int MillisecondsToNextTimer() const;
    void RunDueTimers();

    void SetCapture(TWaylandWindow* window);
    void ReleaseCapture();
    TWaylandWindow* Capture() const { return FCapture; }
    void SetCursor(TWaylandWindow* window, TCursor cursor);

private:
    TWaylandWindowSystem& FSystem;
    TWaylandWindow* FCapture = nullptr;
};
