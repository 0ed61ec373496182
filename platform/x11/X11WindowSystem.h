// The X11 implementation of TWindowSystem. Its methods are spread over the
// X11*.cpp files of this folder, one concern each.
#pragma once

#include "X11Internal.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The names of a window's properties.
using TWindowProperties = std::vector<Atom>;

struct TX11Atoms {
    Atom WmProtocols = 0;
    Atom WmDeleteWindow = 0;
    Atom NetWmName = 0;
    Atom NetWmIcon = 0;
    Atom NetFrameExtents = 0;
    Atom Utf8String = 0;
    Atom WmState = 0;
};

// An X window with the colormap made for it (0 where it uses the screen's).
struct TX11Window {
    Window XWindow = 0;
    Colormap XColormap = 0;
};

class TX11WindowSystem final : public TWindowSystem {
public:
    TX11WindowSystem(Display* display, std::string displayName, int wakeReadFd, int wakeWriteFd);
    ~TX11WindowSystem() override;

    std::string DisplayName() const override { return FDisplayName; }
    int ScreenPixelsPerInch() const override { return FPixelsPerInch; }
    std::string ProgramName() const override;

    HWND CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink) override;
    void DestroyWindow(HWND window) override;
    void SetWindowBounds(HWND window, int left, int top, int width, int height) override;
    void ShowWindow(HWND window, bool visible) override;
    void SetWindowTitle(HWND window, const std::string& title) override;
    void SetWindowIcon(HWND window, const TIconImage& icon) override;
    void SetWindowBackground(HWND window, TRgb color) override;
    void SetWindowCursor(HWND window, TCursor cursor) override;
    TRect WindowClientRect(HWND window) override;
    void InvalidateWindow(HWND window) override;
    void SetCapture(HWND window) override;
    void ReleaseCapture() override;
    HWND GetCapture() const override { return FCapture; }
    bool WindowViewable(HWND window) override;

    // X has no system colours: the light theme's.
    TRgb SystemColorRgb(int index) override;
    void FillRect(HWND window, const TRect& rect, TRgb color) override;
    void DrawLine(HWND window, int x1, int y1, int x2, int y2, TRgb color, int width, bool dashed) override;
    TBackendFont* OpenFont(const TFontRequest& request) override;
    TTextMetrics MeasureText(TBackendFont* font, const std::string& text) override;
    void DrawTextLine(HWND window, int x, int y, const std::string& text, TBackendFont* font, TRgb color) override;

    int EventsPending() override;
    void DispatchNextEvent() override;
    bool WaitForEvents(int timeoutMs) override;
    void Wake() override;

    void ShowMessageWindow(const std::string& title, const std::string& text) override;
    bool WindowManagerRunning();

    Display* XDisplay() const { return FDisplay; }
    int XScreen() const { return FScreen; }
    const TX11Atoms& Atoms() const { return FAtoms; }

    TBackendWindow* FindWindow(Window xwindow) const;
    // The pixel value of a colour in the window's visual.
    unsigned long PixelOf(const TBackendWindow& window, TRgb color) const;
    unsigned long PixelIn(const Visual* visual, int depth, Colormap colormap, TRgb color) const;
    bool ReplaceWindow(TBackendWindow* window, const XVisualInfo& visual);
    // Makes the X windows still waiting of the window's top-level one: all of
    // them, or those made before the window and the window itself (so that
    // siblings still stack in the order they were made). False, with all of
    // them still waiting, when the server refuses one.
    bool MakeWaitingWindows(const TBackendWindow& window, bool all);
    // A record of this connection, with or without its X window.
    bool Owns(const TBackendWindow* window) const;

private:
    void SetTopLevelProperties(TBackendWindow& window);
    // The atoms are asked for with the first windows made: their answer
    // comes after any error of those windows, which then needs no round trip of its own.
    void InternAtoms();
    void SetPositionHints(TBackendWindow& window);
    void ApplyClientGeometry(TBackendWindow& window);
    // A property of 32-bit items of the given type; empty when absent or of another type.
    std::vector<long> ReadLongProperty(const TBackendWindow& window, Atom property, Atom type, long maxCount);
    void ReadFrameExtents(TBackendWindow& window);
    void ReadWmState(TBackendWindow& window);
    // The X window for a record's place, client size, background and events, in
    // the given visual; a visual other than the screen's gets a colormap of its own.
    TX11Window CreateXWindow(const TBackendWindow& record, Visual* visual, int depth);
    void DiscardXWindow(const TX11Window& window);
    // Maps a window, raising a top-level one.
    void MapXWindow(TBackendWindow& window);
    // The steps of ReplaceWindow.
    TWindowProperties ListProperties(Window window);
    void CopyProperties(Window from, const TWindowProperties& properties, Window to);
    void MoveChildren(Window from, Window to);
    void AdoptXWindow(TBackendWindow& window, const TX11Window& replacement, const XVisualInfo& visual);
    void DropRecord(TBackendWindow* window);
    std::vector<TBackendWindow*> ChildRecordsOf(const TBackendWindow* window) const;
    using TWaitingWindows = std::vector<std::unique_ptr<TBackendWindow>>;
    TWaitingWindows::const_iterator WaitingPlaceOf(const TBackendWindow* window) const;
    TBackendWindow* MainTopLevelWindow() const;

    // Lets the capture go when it is the window's or one of its children's.
    void ReleaseCaptureWithin(const TBackendWindow& window);
    void DispatchExpose(TBackendWindow& window, XEvent& event);
    void DispatchConfigure(TBackendWindow& window, const XConfigureEvent& event);
    void DispatchDestroyed(TBackendWindow* window);
    void CollectSinks(TBackendWindow* window, std::vector<IWindowEventSink*>& sinks) const;
    void DispatchKey(TBackendWindow& window, XKeyEvent& event);
    void DispatchButton(TBackendWindow& window, const XButtonEvent& event);
    void DispatchMotion(TBackendWindow& window, XMotionEvent event);

    // On a screen without true colour: the colormap's cell for the colour (0: the screen's default colormap).
    unsigned long ColormapPixelOf(Colormap colormap, const Visual* visual, TRgb color) const;
    unsigned long ClosestCellOf(Colormap colormap, int cells, const XColor& wanted) const;

    GC GcFor(TBackendWindow& window);
    Cursor CursorFor(TCursor cursor);

    Display* FDisplay = nullptr;
    int FScreen = 0;
    std::string FDisplayName;
    int FPixelsPerInch = 96;
    int FWakeReadFd = -1;
    int FWakeWriteFd = -1;
    // Read on the first key event: asking for it costs two round trips
    // (the keyboard map and the modifier map) that a program's start need not wait for.
    std::optional<unsigned int> FNumLockMask;
    TX11Atoms FAtoms;
    std::unordered_map<Window, std::unique_ptr<TBackendWindow>> FWindows;
    // Records whose X window is not made yet, in the order they were created
    // (a parent before its children, siblings in stacking order).
    TWaitingWindows FWaitingWindows;
    std::map<int, GC> FGcByDepth;
    std::map<TCursor, Cursor> FCursors;
    TBackendWindow* FCapture = nullptr;
    // Cells allocated for colours, on screens whose pixels are colormap cells.
    mutable std::map<std::pair<Colormap, TRgb>, unsigned long> FColormapPixels;
};

// The connected backend (only while X11Connected()).
TX11WindowSystem& X11WindowSystem();

// Font handling shared with the windows' own code.
void X11CloseFonts(Display* display);
// Destroys the window's Xft drawing object, if text was ever drawn there.
void X11DropXftDrawable(TBackendWindow& window);
