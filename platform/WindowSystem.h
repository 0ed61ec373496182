// The boundary between the portable widget classes and a window-system
// backend. The portable code includes this header only; the X11 backend
// (platform/x11) implements it, and a Win32 one could sit beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// 0xRRGGBB, already resolved from system colours.
using TRgb = std::uint32_t;

// A window of the backend. The object stays the same for the window's whole
// life, even where the backend has to replace the native window underneath
// (a GL pixel format that needs another visual, say).
struct TBackendWindow;
using HWND = TBackendWindow*;

// A font the backend has opened; owned and cached by the backend.
struct TBackendFont;

struct TFontRequest {
    std::string Name;
    int PixelHeight = 11; // the height of the characters (the em), in pixels
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

struct TTextMetrics {
    int Width = 0;
    int Ascent = 0;
    int Descent = 0;
    int Height() const { return Ascent + Descent; }
};

// Key codes follow the Win32 virtual-key numbering (VK_ESCAPE 27, 'A'..'Z' 65..90).
enum TVirtualKey : std::uint16_t {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
    VK_ESCAPE = 27, VK_SPACE = 32, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
    VK_F1 = 112
};

// What a backend window reports to the control that owns it.
class IWindowEventSink {
public:
    virtual ~IWindowEventSink() = default;
    // The window (or part of it) must be drawn again. Exposures are coalesced.
    virtual void WindowPaint() = 0;
    // The window manager moved or resized a top-level window (outer geometry).
    virtual void WindowConfigured(int left, int top, int width, int height) = 0;
    // The user asked to close a top-level window.
    virtual void WindowCloseRequested() = 0;
    virtual void WindowKeyDown(std::uint16_t key, std::uint8_t shift) = 0;
    virtual void WindowKeyUp(std::uint16_t key, std::uint8_t shift) = 0;
};

struct TWindowParams {
    HWND Parent = nullptr; // none: a top-level window
    int Left = 0;
    int Top = 0;
    int Width = 1;
    int Height = 1;
    TRgb Background = 0xF0F0F0;
    std::string Title;
};

// A 32-bit ARGB image, row by row (for the window icon).
struct TIconImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

class TWindowSystem {
public:
    virtual ~TWindowSystem() = default;

    virtual std::string DisplayName() const = 0;
    // The screen's logical resolution: the desktop's Xft.dpi where set, else 96.
    virtual int ScreenPixelsPerInch() const = 0;

    // Windows. Children are created unmapped; geometry is relative to the
    // parent's client area (to the screen for top-level windows), and for
    // top-level windows it is the outer size, frame included where there is one.
    virtual HWND CreateWindow(const TWindowParams& params, IWindowEventSink* sink) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    virtual void SetWindowBounds(HWND window, int left, int top, int width, int height) = 0;
    virtual void ShowWindow(HWND window, bool visible) = 0;
    virtual void SetWindowTitle(HWND window, const std::string& title) = 0;
    virtual void SetWindowIcon(HWND window, const TIconImage& icon) = 0;
    virtual void SetWindowBackground(HWND window, TRgb color) = 0;
    // Cursor ids are the cursor table's: 0 the default, -1 none (an invisible pointer).
    virtual void SetWindowCursor(HWND window, int cursor) = 0;
    // The client area of a window, (0, 0) to its inner size: a top-level
    // window's outer size less the window manager's frame, where there is one.
    virtual TRect WindowClientRect(HWND window) = 0;
    // Asks for a WindowPaint of the whole window.
    virtual void InvalidateWindow(HWND window) = 0;

    // Drawing, on a window during its WindowPaint (or at any time).
    virtual void FillRect(HWND window, const TRect& rect, TRgb color) = 0;
    virtual void DrawLine(HWND window, int x1, int y1, int x2, int y2, TRgb color, int width, bool dashed) = 0;
    virtual TBackendFont* OpenFont(const TFontRequest& request) = 0;
    virtual TTextMetrics MeasureText(TBackendFont* font, const std::string& text) = 0;
    // (x, y) is the top-left corner of the text's line box.
    virtual void DrawText(HWND window, int x, int y, const std::string& text, TBackendFont* font, TRgb color) = 0;

    // The message loop's view of the event queue.
    virtual bool EventsPending() = 0;
    // Takes the next event off the queue and hands it to its window's sink.
    virtual void DispatchNextEvent() = 0;
    // Sleeps until an event arrives or timeoutMs passes (-1: no limit).
    // Returns whether events are waiting.
    virtual bool WaitForEvents(int timeoutMs) = 0;
    // Wakes a WaitForEvents from any thread.
    virtual void Wake() = 0;

    // A small modal message window with an OK button, dismissed by Enter,
    // Escape or closing it.
    virtual void ShowMessageWindow(const std::string& title, const std::string& text) = 0;
};

// The process's window system, connected on first use (to $DISPLAY).
// Throws EWindowSystemError naming the display when it cannot be opened.
TWindowSystem& WindowSystem();
// Whether a connection has been made (without making one).
bool WindowSystemConnected();
// Closes the connection, if there is one; the next WindowSystem() opens a new one.
void CloseWindowSystem();
