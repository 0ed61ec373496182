// A second Xlib connection that looks at the real server the way a user
// would: read pixels back, move the pointer, ask whether the pointer is
// drawn, find and poke windows, watch another client's windows come up.
#pragma once

#include "WindowPixels.h"
#include "WindowSystem.h"

// GoogleTest before Xlib: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Success when $DISPLAY is set and a connection to it can be opened; the
// failure message says which of the two went wrong. Use as
// ASSERT_TRUE(DisplayAvailable()) at the start of a test that needs the server.
::testing::AssertionResult DisplayAvailable();

// The inspection connection (opened on first use, kept for the process).
// Raises std::runtime_error naming the display when it cannot be opened.
Display* InspectionDisplay();

// The X window behind a backend window handle (made now, if its form has
// not been shown yet).
Window XWindowOf(HWND window);

// Makes the server carry out everything the widget layer has asked of it, so
// what the inspection connection sees is current.
void SyncWidgetLayer();

// The window's pixels as the screen shows them (children of the same depth
// included), after SyncWidgetLayer.
TWindowPixels ReadWindowPixels(Window window);
TWindowPixels ReadWindowPixels(Window window, const TRect& area);
// The whole window's pixels read on another connection (a child program's
// server, or the inspection connection from a thread of the test's own while
// the widget layer is busy), without syncing the widget layer; empty when the
// window cannot be read.
TWindowPixels ReadWindowPixelsOn(Display* display, Window window);
TWindowPixels ReadWindowPixelsOn(Display* display, Window window, const TRect& area);

struct TScreenGeometry {
    int Left = 0; // relative to the root window
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Viewable = false;
};
TScreenGeometry WindowScreenGeometry(Window window, Display* display = InspectionDisplay());

// Moves the pointer to a point of the root window, or of a window.
void WarpPointer(int rootX, int rootY);
void WarpPointerInto(Window window, int x, int y);
// Whether the cursor the server draws right now has any visible pixel.
bool PointerVisible();

// Top-level windows (children of the root) whose WM_NAME is title.
std::vector<Window> FindTopLevelWindows(const std::string& title);
// The same on another connection, without syncing the widget layer.
std::vector<Window> FindTopLevelWindowsOn(Display* display, const std::string& title);
// The window's WM_NAME, empty when it has none.
std::string WindowTitle(Window window, Display* display = InspectionDisplay());
// The window's children, bottom of the stacking order first.
std::vector<Window> ChildWindows(Window window, Display* display = InspectionDisplay());

// Sends what a window manager sends when the user closes a window
// (WM_DELETE_WINDOW).
void SendCloseRequest(Window window, Display* display = InspectionDisplay());
// Does to a top-level window what a window manager does when the user
// iconifies it (WM_STATE IconicState, the window unmapped unless keepMapped,
// as some window managers leave it) or restores it (NormalState, mapped).
void SetIconicAsAWindowManagerWould(Window window, bool iconic, bool keepMapped = false);
// Sends a key press and release for keysym to window, as synthetic events.
void SendKey(Window window, unsigned long keysym, unsigned int modifiers = 0);
// The same for a raw keycode, whatever the inspection connection thinks it means.
void SendKeyCode(Window window, unsigned int keycode, unsigned int modifiers = 0);
// Presses and releases the first pointer button at a point of window, through XTest.
void ClickInto(Window window, int x, int y);
// What a user's mouse and keyboard do, through XTest: move the pointer to a
// point of a window (which may lie outside it), press or release a pointer
// button (4 and 5 are a wheel's notches away from and toward the user), a key.
void FakeMotionInto(Window window, int x, int y, Display* display = InspectionDisplay());
void FakeButton(unsigned int button, bool press, Display* display = InspectionDisplay());
void FakeKey(unsigned long keysym, bool press, Display* display = InspectionDisplay());

// A connection of its own to a named display, watching another client (a
// child program) from outside: when its windows are mapped, how many there
// are, asking them to close.
class TClientWatch {
public:
    // Connects and starts listening for top-level maps at once, so a map
    // that happens right after construction is not missed. Throws
    // std::runtime_error naming the display when it cannot connect.
    explicit TClientWatch(const std::string& display);
    ~TClientWatch();
    TClientWatch(const TClientWatch&) = delete;
    TClientWatch& operator=(const TClientWatch&) = delete;

    Display* Connection() const { return FDisplay; }

    // The next top-level window mapped, or 0 when none is mapped in time.
    Window WaitForTopLevelMap(std::chrono::milliseconds limit);
    void RequestClose(Window window) { SendCloseRequest(window, FDisplay); }
    // Every window on the screen, the root excluded.
    int CountWindows();
    // Moves the pointer to (x, y) of the window.
    void MovePointer(Window window, int x, int y);
    // The first child of window whose size is width by height, searched depth-first; 0 if none.
    Window FindChildOfSize(Window window, int width, int height);

private:
    Display* FDisplay = nullptr;
};
