// A second Xlib connection the tests use to look at the real server the way
// a user would: read pixels back, move the pointer, ask whether the pointer
// is drawn, find and poke windows.
#pragma once

#include "WindowSystem.h"

// GoogleTest before Xlib: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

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

// The X window behind a backend window handle.
Window XWindowOf(HWND window);

// Makes the server carry out everything the widget layer has asked of it, so
// what the inspection connection sees is current.
void SyncWidgetLayer();

struct TWindowPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Rgb; // 0xRRGGBB, row by row
    std::uint32_t At(int x, int y) const { return Rgb[static_cast<std::size_t>(y) * Width + x]; }
    // The bounding box of every pixel that differs from background (empty when none does).
    TRect InkBounds(std::uint32_t background) const;
    int Count(std::uint32_t rgb) const;
};

// The window's pixels as the screen shows them (children of the same depth
// included), after SyncWidgetLayer.
TWindowPixels ReadWindowPixels(Window window);
TWindowPixels ReadWindowPixels(Window window, const TRect& area);

struct TScreenGeometry {
    int Left = 0; // relative to the root window
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Viewable = false;
};
TScreenGeometry WindowScreenGeometry(Window window);

// Moves the pointer to a point of the root window, or of a window.
void WarpPointer(int rootX, int rootY);
void WarpPointerInto(Window window, int x, int y);
// Whether the cursor the server draws right now has any visible pixel.
bool PointerVisible();

// Top-level windows (children of the root) whose WM_NAME is title.
std::vector<Window> FindTopLevelWindows(const std::string& title);
std::string WindowTitle(Window window);

// Sends what a window manager sends when the user closes a window.
void SendCloseRequest(Window window);
// Sends a key press and release for keysym to window, as synthetic events.
void SendKey(Window window, unsigned long keysym, unsigned int modifiers = 0);
// Presses and releases the first pointer button at a point of window, through XTest.
void ClickInto(Window window, int x, int y);
