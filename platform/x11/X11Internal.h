// What the X11 backend's files share: the connection, the window records,
// and the bracket that traps X errors around a request. Included only by
// files in this folder.
#pragma once

#include "WinApi.h"
#include "WindowSystem.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

// The X protocol carries window positions as 16-bit signed numbers and sizes
// as 16-bit unsigned ones, and servers make no window larger than 32767
// pixels a side. The portable side may ask for any 32-bit value; it is
// bounded to these here, on the way out, so that nothing wraps.
constexpr int MaxX11WindowSize = 32767;
constexpr int X11Position(int value) { return std::clamp(value, -32768, 32767); }
constexpr unsigned X11Size(int value) { return static_cast<unsigned>(std::clamp(value, 1, MaxX11WindowSize)); }

// The backend's record of one window. The portable code holds it as HWND;
// the X window inside may be replaced (ReplaceX11Window) without the record
// changing. A top-level window not yet shown, and its children, get their X
// windows only when they are needed (XWindow 0 until then), all in one round
// trip: so a GL pixel format chosen before the form is shown makes the
// window in its visual at once, instead of making one and replacing it.
struct TBackendWindow {
    Window XWindow = 0;
    TBackendWindow* Parent = nullptr;
    IWindowEventSink* Sink = nullptr;
    Visual* XVisual = nullptr;
    int Depth = 0;
    Colormap XColormap = 0; // one of our own when the visual is not the screen's default
    bool TopLevel = false;
    bool Mapped = false;       // shown by the program
    bool ServerMapped = false; // mapped, as the last MapNotify or UnmapNotify said
    bool Iconic = false;       // a top-level window the window manager has iconified (WM_STATE)
    int Left = 0;
    int Top = 0;
    int Width = 1;
    int Height = 1;
    TRgb Background = 0;
    TCursor CursorId = crDefault;
    void* XftDrawable = nullptr; // the Xft drawing object, made on first text drawn
    void* GlSurface = nullptr;   // the GL side's record (GetDC), owned by the GL code
    std::string Title;           // of a top-level window
    std::optional<TIconImage> WaitingIcon; // set before its X window was made
    // A window manager's frame around a top-level window (_NET_FRAME_EXTENTS):
    // Width and Height stay the outer size, the X window gets the rest.
    int FrameLeft = 0;
    int FrameTop = 0;
    int FrameRight = 0;
    int FrameBottom = 0;
    bool Reparented = false; // a window manager put the top-level window into a frame of its own
};

// The top-level window a record belongs to (itself, for a top-level one).
template <class TRecord>
TRecord* TopLevelOf(TRecord* window)
{
    while (window->Parent)
        window = window->Parent;
    return window;
}

// Whether the X11 backend is the one connected (not another backend, or none).
bool X11Connected();
// The open connection; only valid while X11Connected().
Display* X11Display();
int X11Screen();

// Traps X errors raised by the requests made between the two calls, instead
// of letting the default handler end the process. End returns the first
// error code seen (0 for none) after making sure every request was answered.
void X11BeginErrorTrap();
int X11EndErrorTrap();

// Replaces the X window of a record by one with another visual, keeping its
// place, size, mapping, cursor, background and children (used when a GL pixel
// format needs a visual the window does not have); a window not made yet is
// made in that visual. Returns false and leaves the window as it was when
// the server refuses.
bool ReplaceX11Window(TBackendWindow* window, const XVisualInfo& visual);

// The X window of a record, made now (with those of its top-level window
// still waiting) if it has none yet; 0 when the server refuses.
Window X11WindowOf(TBackendWindow* window);

// Called when a window record is about to be destroyed, so the GL side can
// drop what it holds for it (its device context).
using TWindowDestroyHook = void (*)(TBackendWindow* window);
void SetX11WindowDestroyHook(TWindowDestroyHook hook);

// X errors that arrived outside any trap since the connection was opened;
// they are counted and otherwise ignored.
unsigned long X11UntrappedErrorCount();

// The family of the face fontconfig chose for a font (for tests and diagnostics).
std::string X11FontFamily(TBackendFont* font);

// The Xft.dpi figure of a resource string (RESOURCE_MANAGER), rounded and
// held to MinXftDpi..MaxXftDpi, or 0 when absent, unreadable or not positive.
constexpr int MinXftDpi = 48;
constexpr int MaxXftDpi = 480;
int X11XftDpiOf(const char* resources);

// Win32 virtual-key code of an X keysym (0 for keys without one), and the
// shift state of an X modifier/button mask.
TVirtualKey X11VirtualKeyOf(KeySym keysym);
// The keysym a key event stands for: its unshifted one, except that the
// keypad gives its digits while Num Lock (numLockMask) is on.
KeySym X11KeysymOf(XKeyEvent& event, unsigned int numLockMask);
// The modifier bit Num Lock sets on this server's keymap (0 for none).
unsigned int X11NumLockMaskOf(Display* display);
TShiftState X11ShiftStateOf(unsigned int state);
