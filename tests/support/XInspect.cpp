/*
 * Inspects and drives X windows over connections separate from the widget layer's own. Functions
 * that look at the widget layer's windows first sync that layer, then ask the server through one
 * shared inspection connection, while those given a connection can serve other servers or clients.
 * Input goes out either as synthetic events addressed to a window or through XTest, which acts on
 * the server's real pointer and keyboard. Requests that change something end in XSync, so the
 * server has processed them when the call returns. TClientWatch keeps a private connection and
 * listens there for windows being mapped.
 */
#include "XInspect.h"

#include "X11Internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <stdexcept>

namespace {
std::string DisplayEnvironment()
{
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

// Bits of one colour channel, widened to eight.
std::uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    // A visual without this channel has an empty mask; going on would shift by the full width of
    // the type and divide by zero.
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    unsigned long max = mask >> shift;
    unsigned long value = (pixel & mask) >> shift;
    // Scales to 0..255, and adding half of max rounds to nearest: in a 5-bit channel max is 31, so
    // 16 becomes (4080 + 15) / 31 = 132, and 31 becomes 255.
    return static_cast<std::uint32_t>((value * 255 + max / 2) / max);
}

void MovePointerTo(Display* display, Window window, int x, int y)
{
    // With None as the source window the move is unconditional, and x and y count from window's
    // origin.
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XSync(display, False);
}

int CountBelow(Display* display, Window window)
{
    std::vector<Window> children = ChildWindows(window, display);
    // The window itself is not counted, only its descendants: a window with two children, one of
    // which has a child, gives 3.
    int total = static_cast<int>(children.size());
    for (Window child : children)
        total += CountBelow(display, child);
    return total;
}
}

::testing::AssertionResult DisplayAvailable()
{
    std::string name = DisplayEnvironment();
    if (name.empty())
        return ::testing::AssertionFailure() << "DISPLAY is not set: this test needs a running X server (start Xvfb and export DISPLAY)";
    try {
        // Opens the connection on first use; its exception becomes a test failure here instead of
        // escaping into the test.
        InspectionDisplay();
    } catch (const std::exception& error) {
        return ::testing::AssertionFailure() << error.what();
    }
    return ::testing::AssertionSuccess();
}

Display* InspectionDisplay()
{
    // Stays null after a failed open, so a later call tries again, by then perhaps with another
    // DISPLAY.
    static Display* display = nullptr;
    if (!display) {
        display = XOpenDisplay(nullptr);
        if (!display)
            throw std::runtime_error("cannot open the X display '" + DisplayEnvironment() + "' for inspection");
    }
    return display;
}

Window XWindowOf(HWND window)
{
    // A window still waiting for its form to be shown is made now; what the
    // inspection connection then sees of it is complete.
    bool waiting = window && !window->XWindow;
    Window made = X11WindowOf(window);
    if (waiting)
        SyncWidgetLayer();
    return made;
}

// Xlib buffers requests, and the server promises no order between two connections, so the widget
// layer's own connection is flushed and waited for. Passing False keeps the events already queued
// there for the widget layer.
void SyncWidgetLayer()
{
    // A widget layer on another backend (Wayland, with weston's x11-backend
    // on this server) has no X connection to sync.
    if (WindowSystemConnected() && X11Display())
        XSync(X11Display(), False);
}

namespace {
// Empty pixels when the area cannot be read (the window gone or unmapped).
TWindowPixels ReadPixels(Display* display, Window window, const TRect* area)
{
    TWindowPixels pixels;
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes))
        return pixels;
    TRect whole { 0, 0, attributes.width, attributes.height };
    const TRect& r = area ? *area : whole;
    // The area is relative to the window's own origin, not to the screen.
    XImage* image = XGetImage(display, window, r.Left, r.Top, static_cast<unsigned>(r.Width()),
        static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.Width = r.Width();
    pixels.Height = r.Height();
    pixels.Rgb.resize(static_cast<std::size_t>(pixels.Width) * pixels.Height);
    const Visual* visual = attributes.visual;
    // On a screen of colormap cells (8-bit PseudoColor) a pixel is a cell
    // number, and the colormap says what colour the cell shows.
    bool cells = visual->c_class != TrueColor && visual->c_class != DirectColor;
    std::map<unsigned long, std::uint32_t> cellColours;
    auto colourOf = [&](unsigned long p) -> std::uint32_t {
        if (!cells)
            return (Channel(p, visual->red_mask) << 16) | (Channel(p, visual->green_mask) << 8)
                | Channel(p, visual->blue_mask);
        // Each XQueryColor is a round trip to the server, so every distinct cell is asked for
        // once: a 100 by 100 window in two colours costs 2 queries, not 10000.
        auto known = cellColours.find(p);
        if (known != cellColours.end())
            return known->second;
        XColor cell {};
        cell.pixel = p;
        XQueryColor(display, attributes.colormap, &cell);
        // XColor channels are 16 bits wide, and the high byte is the 8-bit value: 0xFFFF becomes
        // 0xFF.
        std::uint32_t rgb = (static_cast<std::uint32_t>(cell.red >> 8) << 16)
            | (static_cast<std::uint32_t>(cell.green >> 8) << 8) | (cell.blue >> 8);
        cellColours.emplace(p, rgb);
        return rgb;
    };
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x)
            pixels.Rgb[static_cast<std::size_t>(y) * pixels.Width + x] = colourOf(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

TWindowPixels ReadShownPixels(Window window, const TRect* area)
{
    SyncWidgetLayer();
    TWindowPixels pixels = ReadPixels(InspectionDisplay(), window, area);
    // ReadPixels reports failure as an empty result; this path turns it into an exception, while
    // the ReadWindowPixelsOn functions hand the empty result to their caller.
    if (pixels.Rgb.empty())
        throw std::runtime_error("cannot read the window's pixels back (is it mapped and on the screen?)");
    return pixels;
}
}

TWindowPixels ReadWindowPixels(Window window) { return ReadShownPixels(window, nullptr); }

TWindowPixels ReadWindowPixels(Window window, const TRect& area) { return ReadShownPixels(window, &area); }

TWindowPixels ReadWindowPixelsOn(Display* display, Window window) { return ReadPixels(display, window, nullptr); }

TWindowPixels ReadWindowPixelsOn(Display* display, Window window, const TRect& area)
{
    return ReadPixels(display, window, &area);
}

TScreenGeometry WindowScreenGeometry(Window window, Display* display)
{
    SyncWidgetLayer();
    TScreenGeometry g;
    XWindowAttributes attributes {};
    // A failed query leaves the geometry all zero and not viewable, so callers can poll Viewable
    // without a separate error check.
    if (!XGetWindowAttributes(display, window, &attributes))
        return g;
    Window child = 0;
    // The attributes give a position relative to the parent, so the window's (0, 0) is translated
    // to root coordinates instead. The child result is required by the call but not used.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &g.Left, &g.Top, &child);
    g.Width = attributes.width;
    g.Height = attributes.height;
    // IsViewable needs all ancestors mapped as well; a mapped window inside an unmapped parent is
    // not viewable.
    g.Viewable = attributes.map_state == IsViewable;
    return g;
}

void WarpPointer(int rootX, int rootY)
{
    SyncWidgetLayer();
    Display* display = InspectionDisplay();
    MovePointerTo(display, DefaultRootWindow(display), rootX, rootY);
}

void WarpPointerInto(Window window, int x, int y)
{
    TScreenGeometry g = WindowScreenGeometry(window);
    // For a window at (100, 50), the point (5, 6) becomes (105, 56) on the root.
    WarpPointer(g.Left + x, g.Top + y);
}

bool PointerVisible()
{
    SyncWidgetLayer();
    Display* display = InspectionDisplay();
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        throw std::runtime_error("the X server has no XFixes extension: cannot tell whether the pointer is drawn");
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image)
        throw std::runtime_error("XFixesGetCursorImage failed");
    bool visible = false;
    // Cursor pixels are ARGB with alpha in bits 24 to 31. One pixel with non-zero alpha is enough,
    // so a cursor that is wholly transparent counts as hidden.
    for (int i = 0; i < image->width * image->height && !visible; ++i)
        visible = (image->pixels[i] & 0xFF000000ul) != 0;
    XFree(image);
    return visible;
}

std::string WindowTitle(Window window, Display* display)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) {
        // The text is copied before the buffer Xlib allocated is freed.
        title = name;
        XFree(name);
    }
    return title;
}

std::vector<Window> ChildWindows(Window window, Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        // A window without children yields a null list and a count of 0, which makes an empty
        // range; a failed query also leaves the result empty.
        result.assign(children, children + count);
        if (children)
            XFree(children);
    }
    return result;
}

std::vector<Window> FindTopLevelWindows(const std::string& title)
{
    SyncWidgetLayer();
    return FindTopLevelWindowsOn(InspectionDisplay(), title);
}

std::vector<Window> FindTopLevelWindowsOn(Display* display, const std::string& title)
{
    std::vector<Window> found;
    // Only direct children of the root are compared, so a window that a window manager has put
    // inside a frame is not found. An empty title matches windows that have no name.
    for (Window window : ChildWindows(DefaultRootWindow(display), display))
        if (WindowTitle(window, display) == title)
            found.push_back(window);
    return found;
}

void SendCloseRequest(Window window, Display* display)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // Xlib takes format 32 data as longs, even where a long has 64 bits.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window, whatever events
    // it has selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

void SetIconicAsAWindowManagerWould(Window window, bool iconic, bool keepMapped)
{
    Display* display = InspectionDisplay();
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    // WM_STATE holds the state and an icon window, here none. The elements must be long because
    // Xlib reads format 32 properties that way.
    long state[2] = { iconic ? IconicState : NormalState, 0 };
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(state), 2);
    // The property is changed first, so a client told of the unmap or map can already read the new
    // state. Iconic with keepMapped changes the property alone.
    if (iconic && !keepMapped)
        XUnmapWindow(display, window);
    else if (!iconic)
        XMapWindow(display, window);
    XSync(display, False);
}

void SendKey(Window window, unsigned long keysym, unsigned int modifiers)
{
    SendKeyCode(window, XKeysymToKeycode(InspectionDisplay(), keysym), modifiers);
}

void SendKeyCode(Window window, unsigned int keycode, unsigned int modifiers)
{
    Display* display = InspectionDisplay();
    XEvent event {};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    // The modifiers go out exactly as given; no Shift is added for a keysym that would need it.
    event.xkey.state = modifiers;
    event.xkey.keycode = keycode;
    event.type = KeyPress;
    // Propagation is on: if no client selected key events on this window, the event moves up to an
    // ancestor where one did. The release below reuses the same event with only its type changed.
    XSendEvent(display, window, True, KeyPressMask, &event);
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, &event);
    XSync(display, False);
}

void ClickInto(Window window, int x, int y)
{
    // XTest buttons act wherever the pointer is, so it has to be moved before the press.
    FakeMotionInto(window, x, y);
    FakeButton(1, true);
    FakeButton(1, false);
}

void FakeMotionInto(Window window, int x, int y, Display* display)
{
    TScreenGeometry g = WindowScreenGeometry(window, display);
    // XTest wants root coordinates, hence the window's origin is added to the point.
    XTestFakeMotionEvent(display, DefaultScreen(display), g.Left + x, g.Top + y, CurrentTime);
    XSync(display, False);
}

void FakeButton(unsigned int button, bool press, Display* display)
{
    // A press stays in force on the server until a matching release is sent, so callers must pair
    // the two.
    XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
    XSync(display, False);
}

void FakeKey(unsigned long keysym, bool press, Display* display)
{
    // Only the key is sent, without modifiers: to type a capital letter the caller must hold Shift
    // with a call of its own.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), press ? True : False, CurrentTime);
    XSync(display, False);
}

TClientWatch::TClientWatch(const std::string& display)
{
    FDisplay = XOpenDisplay(display.c_str());
    if (!FDisplay)
        throw std::runtime_error("cannot open display '" + display + "'");
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureNotifyMask);
    // Waits until the server has processed the selection; otherwise a window mapped right after
    // construction could go unreported.
    XSync(FDisplay, False);
}

TClientWatch::~TClientWatch() { XCloseDisplay(FDisplay); }

Window TClientWatch::WaitForTopLevelMap(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so unrelated events that wake the loop do not lengthen the wait.
    auto deadline = Clock::now() + limit;
    Window root = DefaultRootWindow(FDisplay);
    for (;;) {
        // Xlib may already have read events into its own queue, where poll on the socket cannot
        // see them, so the queue is emptied before sleeping. Events other than a top-level map are
        // dropped; those behind the returned one stay for the next call.
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            if (event.type == MapNotify && event.xmap.event == root)
                return event.xmap.window;
        }
        // The cast truncates, so less than a millisecond left already counts as expired. A limit
        // of zero still checks the queued events once.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd p { ConnectionNumber(FDisplay), POLLIN, 0 };
        poll(&p, 1, static_cast<int>(left));
    }
}

int TClientWatch::CountWindows() { return CountBelow(FDisplay, DefaultRootWindow(FDisplay)); }

void TClientWatch::MovePointer(Window window, int x, int y) { MovePointerTo(FDisplay, window, x, y); }

Window TClientWatch::FindChildOfSize(Window window, int width, int height)
{
    // A child is compared before its own descendants, and those before its next sibling, so a deep
    // match under the first child wins over a matching second child.
    for (Window child : ChildWindows(window, FDisplay)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(FDisplay, child, &attributes) && attributes.width == width
            && attributes.height == height)
            return child;
        if (Window found = FindChildOfSize(child, width, height))
            return found;
    }
    return 0;
}
