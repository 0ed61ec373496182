/// \file
/// The boundary between the portable widget classes and a window-system
/// backend. The portable code includes this header (and WinApi.h, the
/// WGL-shaped GL calls) and nothing of any backend; a backend includes these
/// and nothing of the widget classes above them. The platform's own backend
/// implements it (X11, platform/x11; Win32, platform/win32, in the Windows
/// build), and the null one beside it; WindowSystemSelection.cpp picks one
/// per connection.
///
/// What every backend promises, whatever its platform:
/// - One thread: every call but Wake comes from the thread that runs the
///   message loop, and a sink hears only from inside DispatchNextEvent (or a
///   ShowMessageWindow that runs a loop of its own), never from inside any
///   other call, so the portable code may change windows from a handler.
/// - Handles: a null HWND or font is ignored by every call (WindowClientRect
///   gives an empty rectangle); no sink hears of a window after DestroyWindow.
/// - Failure is a return value, never the end of the process:
///   CreateBackendWindow gives nullptr when the system refuses, and errors the
///   system reports later are trapped.
/// - No keyboard focus crosses the boundary: a backend reports no focus
///   changes and asks its system for none, so a sleeping loop never wakes
///   for one. Keys go to a top-level window (see WindowKeyDown).
/// - tests/contract holds one suite of these rules that every backend passes,
///   each through an input injector of its own: a new backend starts there.
/// - The null backend (platform/null) keeps exactly these promises and no
///   more: it is the one to read first when writing a new backend.
#pragma once

// The errors a backend raises (EWindowSystemError).
#include "SysUtils.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

/// Geometry is in 32-bit integers, as on the platform modelled, and a layout
/// may hold any of them: sums and differences of coordinates saturate at the
/// ends of that range instead of overflowing. (A backend bounds them further
/// where its windows are smaller: X windows are at most 32767 pixels wide.)
constexpr int SaturatedInt(std::int64_t value)
{
    constexpr std::int64_t low = std::numeric_limits<int>::min();
    constexpr std::int64_t high = std::numeric_limits<int>::max();
    return static_cast<int>(value < low ? low : value > high ? high : value);
}
/// a + b, held to the range of int.
constexpr int SaturatedSum(int a, int b) { return SaturatedInt(std::int64_t { a } + b); }
/// a - b, held to the range of int.
constexpr int SaturatedDifference(int a, int b) { return SaturatedInt(std::int64_t { a } - b); }

/// A rectangle in pixels: Left and Top inside it, Right and Bottom just past it.
struct TRect {
    int Left = 0; ///< The first column inside.
    int Top = 0; ///< The first row inside.
    int Right = 0; ///< The first column past the right edge.
    int Bottom = 0; ///< The first row past the bottom edge.
    /// Right - Left, saturated; zero or less for an empty rectangle.
    int Width() const { return SaturatedDifference(Right, Left); }
    /// Bottom - Top, saturated; zero or less for an empty rectangle.
    int Height() const { return SaturatedDifference(Bottom, Top); }
};

/// A point in pixels.
struct TPoint {
    int X = 0; ///< Pixels to the right of the origin.
    int Y = 0; ///< Pixels below the origin.
    /// Whether both coordinates are equal.
    bool operator==(const TPoint&) const = default;
};

/// A width and a height in pixels.
struct TSize {
    int Width = 0; ///< Pixels across.
    int Height = 0; ///< Pixels down.
    /// Whether both are equal.
    bool operator==(const TSize&) const = default;
};

/// 0xRRGGBB, already resolved from system colours.
using TRgb = std::uint32_t;

#ifdef _WIN32
// HWND, the VK_ key codes and the GDI and WGL calls are the system's own
// there (see WinApi.h for how our names and windows.h's live together).
#include "WindowsHeaders.h"
#else
/// A window of the backend. The handle stays the same for the window's whole
/// life, even where the backend has to replace the native window underneath
/// (a GL pixel format that needs another visual, say). Only its backend looks
/// behind it; a handle of one backend means nothing to another.
struct TBackendWindow;
/// A window of the backend (see TBackendWindow); null is no window.
using HWND = TBackendWindow*;
#endif

/// The backend's GL side (GlBackend.h).
class TGlBackend;

/// A font the backend has opened; owned and cached by the backend, and valid
/// for the rest of the process, across CloseWindowSystem (controls keep it).
struct TBackendFont;

/// What a control asks of a font; OpenFont gives the nearest the system has.
struct TFontRequest {
    std::string Name; ///< The face (Tahoma, DejaVu Sans); one not installed gives the sans-serif face.
    int PixelHeight = 11; ///< the height of the characters (the em), in pixels
    bool Bold = false; ///< Bold weight instead of the regular one.
    bool Italic = false; ///< The italic (or oblique) style.
    bool Underline = false; ///< A line under the text.
    bool StrikeOut = false; ///< A line through the text.
    /// Whether every field is equal: the same request, which gives the same font.
    bool operator==(const TFontRequest&) const = default;
};

/// The extent of a line of text in a font, in pixels (MeasureText).
struct TTextMetrics {
    int Width = 0; ///< How far the text advances.
    int Ascent = 0; ///< The font's height above the baseline.
    int Descent = 0; ///< The font's depth below the baseline.
    /// The line box's height: Ascent + Descent.
    int Height() const { return Ascent + Descent; }
};

/// The cursor table: ids a control asks its window to show over it. An id a
/// backend has no shape for shows the default.
using TCursor = std::int16_t;
enum : TCursor {
    crDefault = 0, ///< the parent window's cursor
    crNone = -1, ///< no pointer drawn at all
    crArrow = -2, crCross = -3, crIBeam = -4,
    crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9,
    crUpArrow = -10, crHourGlass = -11,
    crNo = -18, crHandPoint = -21,
};

/// Key codes, in the Win32 virtual-key numbering whatever the platform: the
/// letters and digits are their upper-case characters ('A'..'Z', '0'..'9');
/// 0 is a key without a code of its own.
using TVirtualKey = std::uint16_t;
// Under _WIN32 windows.h defines these names as macros of the same values.
#ifndef _WIN32
enum : TVirtualKey {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C, ///< the keypad's middle key without Num Lock
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12, ///< Alt
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14, ///< Caps Lock
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21, ///< Page Up
    VK_NEXT = 0x22, ///< Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C, ///< Print Screen
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D, ///< the menu key
    VK_NUMPAD0 = 0x60, ///< the keypad's digits with Num Lock
    VK_NUMPAD1 = 0x61,
    VK_NUMPAD2 = 0x62,
    VK_NUMPAD3 = 0x63,
    VK_NUMPAD4 = 0x64,
    VK_NUMPAD5 = 0x65,
    VK_NUMPAD6 = 0x66,
    VK_NUMPAD7 = 0x67,
    VK_NUMPAD8 = 0x68,
    VK_NUMPAD9 = 0x69,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, ///< VK_F1 + n - 1 for Fn, up to F24
    VK_F24 = 0x87,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    // The punctuation keys, named after their unshifted symbol on a US layout.
    VK_OEM_1 = 0xBA, ///< ;
    VK_OEM_PLUS = 0xBB, ///< =
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, ///< /
    VK_OEM_3 = 0xC0, ///< `
    VK_OEM_4 = 0xDB, ///< [
    VK_OEM_5 = 0xDC, ///< backslash
    VK_OEM_6 = 0xDD, ///< ]
    VK_OEM_7 = 0xDE, ///< '
};
#endif

/// The state of the modifier keys and mouse buttons while a key went down or up.
enum class TShiftFlag : std::uint8_t { Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32, Double = 64 };
using TShiftState = std::uint8_t; ///< a set of TShiftFlag bits

/// Whether state holds flag.
inline bool HasShift(TShiftState state, TShiftFlag flag) { return (state & static_cast<std::uint8_t>(flag)) != 0; }

/// The pointer's buttons, one for each family of Win32 button messages
/// (WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN).
enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

/// One notch of a mouse wheel (Win32's WHEEL_DELTA); finer wheels report parts of it.
constexpr int WheelDelta = 120;

/// What a backend window reports to the control that owns it.
class IWindowEventSink {
public:
    virtual ~IWindowEventSink() = default;
    /// The window (or part of it) must be drawn again: heard for every window
    /// that appears (shown, in windows all shown), after InvalidateWindow and
    /// SetWindowBackground, and whenever the system exposes it. Requests
    /// waiting together are one paint.
    virtual void WindowPaint() = 0;
    /// The window manager moved or resized a top-level window (outer
    /// geometry). Never heard of a child, nor from inside ShowWindow or
    /// SetWindowBounds, whose caller knows the geometry already.
    virtual void WindowConfigured(int left, int top, int width, int height) = 0;
    /// The user asked to close a top-level window.
    virtual void WindowCloseRequested() = 0;
    /// Someone else (another program, the window system) destroyed the
    /// window: the handle is gone for good and must not be used again. Its
    /// child windows went with it, and their sinks heard of it first. Our
    /// own DestroyWindow is never reported.
    virtual void WindowDestroyed() = 0;
    /// Keys are heard by the top-level window alone, whichever of its windows
    /// has the system's focus (another program may put it on a child): the
    /// portable layer hands them to its active control. A key without a
    /// code of its own is not reported.
    virtual void WindowKeyDown(TVirtualKey key, TShiftState shift) = 0;
    /// A key went up; heard as WindowKeyDown is.
    virtual void WindowKeyUp(TVirtualKey key, TShiftState shift) = 0;
    /// Pointer input, as Win32's mouse messages carry it, heard by the window
    /// under the pointer (the innermost), or by the capture wherever the
    /// pointer is: (x, y) in the window's client coordinates, outside it
    /// while the window has the capture; the shift state holds the buttons
    /// down after the event (a press includes its button, a release no
    /// longer does). The wheel's delta is in WheelDelta units a notch,
    /// positive turned away from the user, and its position is in client
    /// coordinates too (Win32 gives screen ones). A sink that takes no
    /// pointer input need not override these.
    virtual void WindowMouseDown(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
    /// A button was released (see WindowMouseDown).
    virtual void WindowMouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
    /// The pointer moved (see WindowMouseDown).
    virtual void WindowMouseMove(TShiftState /*shift*/, int /*x*/, int /*y*/) {}
    /// The wheel turned by delta (see WindowMouseDown).
    virtual void WindowMouseWheel(int /*delta*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
};

/// What a window is created with (CreateBackendWindow).
struct TWindowParams {
    HWND Parent = nullptr; ///< none: a top-level window
    int Left = 0; ///< Pixels from the parent's client area's left edge (the screen's, for a top-level window).
    int Top = 0; ///< Pixels from the parent's client area's top edge (the screen's, for a top-level window).
    int Width = 1; ///< In pixels; the outer width for a top-level window; below 1 becomes 1.
    int Height = 1; ///< In pixels; the outer height for a top-level window; below 1 becomes 1.
    TRgb Background = 0xF0F0F0; ///< The colour the system clears the window to.
    std::string Title; ///< A top-level window's title, UTF-8.
};

/// A 32-bit ARGB image, row by row (for the window icon).
struct TIconImage {
    int Width = 0; ///< In pixels.
    int Height = 0; ///< In pixels.
    std::vector<std::uint32_t> Pixels; ///< Width × Height pixels, 0xAARRGGBB, the top row first.
};

/// A connection to a window system: windows, drawing, fonts and the event
/// queue, as every backend provides them (the promises above hold for each).
class TWindowSystem {
public:
    virtual ~TWindowSystem() = default;

    /// The display connected to, for messages.
    virtual std::string DisplayName() const = 0;
    /// The screen's logical resolution: the desktop's figure where set (held to
    /// 48..480, what desktops offer), else 96. Read when the connection is
    /// made; a change of the desktop's shows in the next connection.
    virtual int ScreenPixelsPerInch() const = 0;
    /// The running program's name (without its folder), for titles and the
    /// window system's class hints.
    virtual std::string ProgramName() const = 0;

    /// Windows. Every window is created hidden, at least 1 by 1 pixel; geometry
    /// is relative to the parent's client area (to the screen for top-level
    /// windows), and for top-level windows it is the outer size, frame
    /// included where there is one. Returns nullptr when the system refuses.
    virtual HWND CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink) = 0;
    /// Destroys the window and its children, whose handles die with it: no
    /// sink hears of any of them again (not even WindowDestroyed), and a
    /// capture among them ends.
    virtual void DestroyWindow(HWND window) = 0;
    /// Sizes below 1 become 1. A sink may hear WindowConfigured afterwards,
    /// for this change too.
    virtual void SetWindowBounds(HWND window, int left, int top, int width, int height) = 0;
    /// A top-level window shown comes to the front. Every window that
    /// appears with it is painted, from the queue. Hiding a window ends a
    /// capture it or a window in it has.
    virtual void ShowWindow(HWND window, bool visible) = 0;
    /// A top-level window's title, UTF-8.
    virtual void SetWindowTitle(HWND window, const std::string& title) = 0;
    /// The image the window system shows for a top-level window; an empty
    /// one, or one whose pixels do not fill it, is ignored.
    virtual void SetWindowIcon(HWND window, const TIconImage& icon) = 0;
    /// The colour the system clears the window to: a shown window is cleared
    /// and painted again, as after InvalidateWindow; a hidden one shows it
    /// when it appears.
    virtual void SetWindowBackground(HWND window, TRgb color) = 0;
    /// The pointer's shape over the window, where no child of it is under
    /// the pointer; crDefault is its parent's. A change shows at once under a
    /// pointer resting over the window, without a move.
    virtual void SetWindowCursor(HWND window, TCursor cursor) = 0;
    /// The client area of a window, (0, 0) to its inner size: a top-level
    /// window's outer size less the window manager's frame, where there is one.
    virtual TRect WindowClientRect(HWND window) = 0;
    /// Asks for a WindowPaint of the whole window, later, from the queue
    /// (never from inside the call); several waiting are one paint. A window
    /// that is not viewable has nothing to paint.
    virtual void InvalidateWindow(HWND window) = 0;
    /// Pointer capture (Win32's SetCapture, ReleaseCapture, GetCapture): the
    /// window gets all pointer input, wherever the pointer is, until the
    /// capture is released, the window goes, or it (or a window it sits in)
    /// is hidden or unmapped by the system: a window that cannot be seen
    /// takes no pointer input, and X ends such a grab itself. A button's
    /// release does not end it. At most one window has it.
    virtual void SetCapture(HWND window) = 0;
    /// Ends the capture, if any window has it.
    virtual void ReleaseCapture() = 0;
    /// The window with the capture; null when none has it.
    virtual HWND GetCapture() const = 0;
    /// Whether the window can be seen at all: it and every window it sits in
    /// shown and mapped on the screen, and its top-level window not iconified.
    /// Being covered by other windows does not count; for a child, neither
    /// does being clipped by its parent. A window hidden is not viewable from
    /// that call on; one shown is once the system has shown it, which may
    /// need the notices that follow ShowWindow dispatched (X11's MapNotify).
    /// Cheap: no round trip.
    virtual bool WindowViewable(HWND window) = 0;

    /// The colour the system gives one of its colours (Win32's numbering:
    /// COLOR_BTNFACE is 15, COLOR_WINDOWTEXT 8 ...), as 0xRRGGBB; black for
    /// an index it has none for. Asked at every paint, so that a change of the
    /// system's colours shows at the next one.
    virtual TRgb SystemColorRgb(int index) = 0;

    /// Drawing, on a window during its WindowPaint (or at any time), clipped
    /// to the window. Nothing is drawn where there is nothing to draw on.
    virtual void FillRect(HWND window, const TRect& rect, TRgb color) = 0;
    /// A line from (x1, y1) to (x2, y2) in client coordinates, width pixels
    /// wide, dashed or solid.
    virtual void DrawLine(HWND window, int x1, int y1, int x2, int y2, TRgb color, int width, bool dashed) = 0;
    /// The same request gives the same font. A face that is not installed is
    /// replaced by the platform's sans-serif one, never refused.
    virtual TBackendFont* OpenFont(const TFontRequest& request) = 0;
    /// UTF-8 text on one line.
    virtual TTextMetrics MeasureText(TBackendFont* font, const std::string& text) = 0;
    /// (x, y) is the top-left corner of the text's line box.
    virtual void DrawTextLine(HWND window, int x, int y, const std::string& text, TBackendFont* font, TRgb color) = 0;

    /// The message loop's view of the event queue. EventsPending is on the
    /// frame path of a rendering panel: it must cost next to nothing. It
    /// gives what the system's own call does (X11 a count, Win32 a BOOL):
    /// nonzero when an event waits, passed straight through with no
    /// conversion.
    virtual int EventsPending() = 0;
    /// Takes the next event off the queue and hands it to its window's sink
    /// (an event for a window destroyed since is dropped). Called only while
    /// EventsPending is nonzero.
    virtual void DispatchNextEvent() = 0;
    /// Sleeps until an event arrives, Wake is called or timeoutMs passes
    /// (-1: no limit). Returns whether events are waiting.
    virtual bool WaitForEvents(int timeoutMs) = 0;
    /// Wakes a WaitForEvents, from any thread; a wake with no one waiting
    /// ends the next wait at once.
    virtual void Wake() = 0;
    /// The application's idle step (it returns whether Done stayed true), for
    /// a backend whose system runs modal loops of its own, moving or sizing a
    /// window on Windows, while the application's loop cannot turn: a
    /// rendering panel goes on drawing meanwhile. Others have no such loops.
    using TIdleStep = std::function<bool()>;
    /// Sets the idle step a modal loop of the system's runs (see TIdleStep); ignored by backends without such loops.
    virtual void SetModalLoopIdle(TIdleStep step) { (void)step; }

    /// A small modal message window with an OK button, dismissed by Enter,
    /// Escape or closing it; the other windows repaint meanwhile but take no
    /// input. Returns once the message has been dismissed. The caller has
    /// written the message to standard error: where nobody can dismiss a
    /// window (the null backend; X11 with no window manager running) a
    /// backend returns at once instead of waiting for ever.
    virtual void ShowMessageWindow(const std::string& title, const std::string& text) = 0;

    /// The backend's GL (GlBackend.h), for the life of the connection; null
    /// where it has none. Not virtual: the frame path asks for it.
    TGlBackend* Gl() const { return FGl; }

protected:
    /// Set by a backend that has GL, for the life of its connection.
    void SetGl(TGlBackend* gl) { FGl = gl; }

private:
    TGlBackend* FGl = nullptr;
};

/// The process's window system, connected on first use: the build's own
/// (X11: to $DISPLAY), or the one GLPANEL_WINDOW_SYSTEM names ("null": no
/// display at all). Throws EWindowSystemError naming the display when it
/// cannot be opened, or the unknown name.
inline TWindowSystem& WindowSystem();
/// Whether a connection has been made (without making one).
bool WindowSystemConnected();
/// Closes the connection, if there is one; the next WindowSystem() opens a new one.
void CloseWindowSystem();

namespace WindowSystemConnection {
/// The open connection, or null. Read inline: the message loop asks for
/// the window system once a frame.
extern TWindowSystem* Open;
/// Connects (WindowSystem() calls it when none is open); raises
/// EWindowSystemError as WindowSystem() says.
TWindowSystem& Connect();
}

inline TWindowSystem& WindowSystem()
{
    TWindowSystem* open = WindowSystemConnection::Open;
    return open ? *open : WindowSystemConnection::Connect();
}
