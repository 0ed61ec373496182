// The pointer and the keyboard of the Wayland backend: the seat, pointer
// events to the window under the pointer or to the capture, the cursor of
// each window from the cursor theme, keys through xkbcommon, and key repeat
// on the client's own timer. Split over files by device: WaylandInput.cpp
// (the seat, capture), WaylandPointer.cpp, WaylandCursors.cpp and
// WaylandKeyboard.cpp.
#pragma once

#include "KeysymVirtualKeys.h"
#include "WindowSystem.h"

#include <chrono>
#include <cstdint>
#include <memory>

struct wl_registry;
struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct wl_surface;
struct wl_cursor_theme;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct TWaylandWindow;
class TWaylandWindowSystem;

class TWaylandInput {
public:
    explicit TWaylandInput(TWaylandWindowSystem& system);
    ~TWaylandInput();
    TWaylandInput(const TWaylandInput&) = delete;
    TWaylandInput& operator=(const TWaylandInput&) = delete;

    // The registry offers a wl_seat; the first one is ours.
    void BindSeat(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    // The window (or one it sits in) is hidden: a capture in it ends.
    void WindowHidden(TWaylandWindow* window);
    // The window goes: nothing of it is kept (capture, pointer, focus).
    void WindowDestroyed(TWaylandWindow* window);
    // The time to the next key repeat, -1 when no key repeats.
    int MillisecondsToNextTimer() const;
    // Queues the key repeats that are due.
    void RunDueTimers();

    void SetCapture(TWaylandWindow* window);
    void ReleaseCapture();
    TWaylandWindow* Capture() const { return FCapture; }
    void SetCursor(TWaylandWindow* window, TCursor cursor);

private:
    using TClock = std::chrono::steady_clock;

    // A pointer event as Wayland gave it, routed when it is dispatched: the
    // capture may have changed in between.
    struct TPointerEvent {
        enum class TKind : std::uint8_t { Move, Down, Up, Wheel } Kind = TKind::Move;
        TMouseButton Button = TMouseButton::mbLeft;
        TShiftState Shift = 0;
        int Delta = 0;
        int X = 0;
        int Y = 0;
    };

    // The protocol's listeners (one per device, in the device's file).
    friend struct TWaylandSeatEvents;
    friend struct TWaylandPointerEvents;
    friend struct TWaylandKeyboardEvents;

    // WaylandInput.cpp
    void SeatCapabilities(std::uint32_t capabilities);
    // Whether the window is `ancestor` or sits in it.
    static bool IsWithin(const TWaylandWindow* window, const TWaylandWindow* ancestor);
    TShiftState ShiftState() const { return static_cast<TShiftState>(FModifiers | FButtons); }

    // WaylandPointer.cpp
    void StartPointer();
    void StopPointer();
    void PointerEntered(std::uint32_t serial, wl_surface* surface, double x, double y);
    void PointerLeft();
    void PointerMoved(double x, double y);
    void PointerButton(std::uint32_t button, bool pressed);
    void PointerAxis(std::uint32_t axis, double value);
    void QueuePointerEvent(const TPointerEvent& event);
    void DeliverPointerEvent(TWaylandWindow* under, const TPointerEvent& event);

    // WaylandCursors.cpp
    // Shows the cursor of the window under the pointer (none, its own, or
    // the nearest one it sits in sets).
    void ShowCursorOfPointerWindow();
    bool LoadCursorTheme();
    void StopCursors();

    // WaylandKeyboard.cpp
    void StartKeyboard();
    void StopKeyboard();
    void KeymapReceived(std::uint32_t format, int fd, std::uint32_t size);
    void KeyboardEntered(wl_surface* surface);
    void KeyboardLeft();
    void KeyChanged(std::uint32_t key, bool pressed);
    void ModifiersChanged(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void RepeatInfo(std::int32_t rate, std::int32_t delay);
    TKeysym KeysymOf(std::uint32_t keycode) const;
    void QueueKey(TVirtualKey key, bool down);
    void StopRepeat() { FRepeatKeycode = 0; }

    TWaylandWindowSystem& FSystem;
    wl_seat* FSeat = nullptr;
    std::uint32_t FSeatVersion = 0;
    TWaylandWindow* FCapture = nullptr;

    wl_pointer* FPointer = nullptr;
    TWaylandWindow* FPointerWindow = nullptr; // ours under the pointer, or null
    std::uint32_t FEnterSerial = 0; // the pointer's last enter, for set_cursor
    double FPointerX = 0; // in FPointerWindow's surface
    double FPointerY = 0;
    TShiftState FButtons = 0; // the mouse buttons held
    std::int32_t FWheelNotches = 0; // axis_discrete, until its axis event
    // The move queued last, while nothing else has been queued behind it:
    // the moves after it over the same window update it instead of queueing
    // more (as X11 merges queued motions, and Win32 keeps one WM_MOUSEMOVE).
    std::shared_ptr<TPointerEvent> FWaitingMove;
    TWaylandWindow* FWaitingMoveWindow = nullptr;

    wl_cursor_theme* FCursorTheme = nullptr;
    bool FCursorThemeTried = false;
    wl_surface* FCursorSurface = nullptr;

    wl_keyboard* FKeyboard = nullptr;
    xkb_context* FXkbContext = nullptr;
    xkb_keymap* FKeymap = nullptr;
    xkb_state* FKeyState = nullptr;
    TWaylandWindow* FKeyboardWindow = nullptr; // the surface with the focus
    TShiftState FModifiers = 0; // Shift, Ctrl and Alt as xkbcommon has them
    std::int32_t FRepeatRate = 25; // keys a second; 0: no repeat
    std::int32_t FRepeatDelayMs = 600;
    std::uint32_t FRepeatKeycode = 0; // the key repeating (xkb keycode), 0 for none
    TVirtualKey FRepeatKey = 0;
    TClock::time_point FNextRepeat;
};
