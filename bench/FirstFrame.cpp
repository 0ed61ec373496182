#include "FirstFrame.h"

#include "BenchFrame.h"
#include "XInspect.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window may be replaced under us while we look (the panel's is, when it
// gets its pixel format), so errors only mean "not yet".
class TQuietErrors {
public:
    TQuietErrors()
        : FPrevious(XSetErrorHandler(IgnoreError))
    {
    }
    ~TQuietErrors() { XSetErrorHandler(FPrevious); }
    TQuietErrors(const TQuietErrors&) = delete;
    TQuietErrors& operator=(const TQuietErrors&) = delete;

private:
    XErrorHandler FPrevious;
};

struct TRootPoint {
    int X = 0;
    int Y = 0;
};

// The frame's window and its centre in root coordinates, once they can be found.
bool FindFrameCentre(TClientWatch& watch, Window topLevel, Window& frame, TRootPoint& centre)
{
    Display* display = watch.Connection();
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, topLevel, &attributes))
        return false;
    frame = attributes.width == BenchFrameWidth && attributes.height == BenchFrameHeight
        ? topLevel
        : watch.FindChildOfSize(topLevel, BenchFrameWidth, BenchFrameHeight);
    Window child = 0;
    return frame
        && XTranslateCoordinates(display, frame, DefaultRootWindow(display), BenchFrameWidth / 2, BenchFrameHeight / 2,
            &centre.X, &centre.Y, &child);
}

// Tells when the frame's window has been drawn to, so its pixel is read
// back only then: reading it every fraction of a millisecond would keep
// the X server busy with our requests while the program starts, which
// delays most the programs that show their window early. A window mapped
// into the top level (the panel's, replaced for its pixel format) is
// watched from then on. Without the DAMAGE extension the pixel is read
// every few milliseconds instead.
class TDrawnWatch {
public:
    TDrawnWatch(TClientWatch& watch, Window topLevel, Window frame)
        : FWatch(watch)
        , FDisplay(watch.Connection())
        , FTopLevel(topLevel)
    {
        int errorBase = 0;
        FDamageAvailable = XDamageQueryExtension(FDisplay, &FEventBase, &errorBase);
        if (frame != topLevel)
            XSelectInput(FDisplay, topLevel, SubstructureNotifyMask);
        Watch(frame);
    }
    ~TDrawnWatch()
    {
        // Errors are ignored here (TQuietErrors): the window may be gone, and its damage with it.
        if (FDamage)
            XDamageDestroy(FDisplay, FDamage);
    }
    TDrawnWatch(const TDrawnWatch&) = delete;
    TDrawnWatch& operator=(const TDrawnWatch&) = delete;

    // Waits until the window is drawn to, or at most a few milliseconds.
    void Wait()
    {
        constexpr int fallbackMs = 5;
        if (!Drained()) {
            pollfd connection { ConnectionNumber(FDisplay), POLLIN, 0 };
            poll(&connection, 1, fallbackMs);
            Drained();
        }
    }

private:
    void Watch(Window frame)
    {
        if (FDamage)
            XDamageDestroy(FDisplay, FDamage);
        FDamage = FDamageAvailable && frame ? XDamageCreate(FDisplay, frame, XDamageReportNonEmpty) : 0;
    }

    // Reads every event come; true when one said the window was drawn to,
    // or that another one took its place.
    bool Drained()
    {
        bool drawn = false;
        bool replaced = false;
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            drawn = drawn || (FDamage && event.type == FEventBase + XDamageNotify);
            replaced = replaced || (event.type == MapNotify && event.xmap.event == FTopLevel);
        }
        if (replaced)
            Watch(FWatch.FindChildOfSize(FTopLevel, BenchFrameWidth, BenchFrameHeight));
        else if (drawn)
            XDamageSubtract(FDisplay, FDamage, None, None);
        return drawn || replaced;
    }

    TClientWatch& FWatch;
    Display* FDisplay;
    Window FTopLevel;
    bool FDamageAvailable = false;
    int FEventBase = 0;
    Damage FDamage = 0;
};

bool FrameShows(Display* display, const TRootPoint& centre)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), centre.X, centre.Y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return NearColour(static_cast<unsigned>(pixel & 0xFFFFFF), BenchFrameCentre);
}
}

double StartToFirstFrameMs(const std::string& program, const TEnvironmentChanges& environment)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        throw std::runtime_error("DISPLAY is not set");
    TEnvironmentChanges childEnvironment = environment;
    childEnvironment["DISPLAY"] = display;
    TClientWatch watch(display);
    TQuietErrors quiet;

    auto start = Clock::now();
    auto deadline = start + std::chrono::seconds(10);
    TChildProcess child(program, { "frames", "100000000" }, childEnvironment);
    // The frame's window is the first one mapped that holds a 185 by 201 window.
    Window topLevel = 0;
    Window frame = 0;
    TRootPoint centre;
    for (;;) {
        if (Window mapped = watch.WaitForTopLevelMap(std::chrono::milliseconds(topLevel ? 0 : 50)))
            topLevel = mapped;
        if (topLevel && FindFrameCentre(watch, topLevel, frame, centre))
            break;
        if (Clock::now() > deadline || !child.Running())
            throw std::runtime_error(program + " showed no 185 by 201 window within 10 s " + child.StandardError());
        if (topLevel)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    double ms = 0;
    {
        // Gone before the program, whose window takes the damage watch along.
        TDrawnWatch drawn(watch, topLevel, frame);
        while (!FrameShows(watch.Connection(), centre)) {
            if (Clock::now() > deadline || !child.Running())
                throw std::runtime_error(program + " showed no frame within 10 s " + child.StandardError());
            drawn.Wait();
        }
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    XSync(watch.Connection(), False);
    // The next program starts on a server that has finished with this one.
    child.Kill();
    child.WaitForExit(std::chrono::seconds(5));
    XWindowAttributes attributes {};
    for (auto gone = Clock::now() + std::chrono::seconds(2);
         Clock::now() < gone && XGetWindowAttributes(watch.Connection(), topLevel, &attributes);)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ms;
}
