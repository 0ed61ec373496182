#include "FirstFrame.h"

#include "BenchFrame.h"
#include "XInspect.h"

#include <X11/Xutil.h>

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

// The centre of the frame's window in root coordinates, once it can be found.
bool FindFrameCentre(TClientWatch& watch, Window topLevel, TRootPoint& centre)
{
    Display* display = watch.Connection();
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, topLevel, &attributes))
        return false;
    Window frame = attributes.width == BenchFrameWidth && attributes.height == BenchFrameHeight
        ? topLevel
        : watch.FindChildOfSize(topLevel, BenchFrameWidth, BenchFrameHeight);
    Window child = 0;
    return frame
        && XTranslateCoordinates(display, frame, DefaultRootWindow(display), BenchFrameWidth / 2, BenchFrameHeight / 2,
            &centre.X, &centre.Y, &child);
}

bool Near(unsigned a, unsigned b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(difference) > 8)
            return false;
    }
    return true;
}

bool FrameShows(Display* display, const TRootPoint& centre)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), centre.X, centre.Y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return Near(static_cast<unsigned>(pixel & 0xFFFFFF), BenchFrameCentre);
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
    TRootPoint centre;
    for (;;) {
        if (Window mapped = watch.WaitForTopLevelMap(std::chrono::milliseconds(topLevel ? 0 : 50)))
            topLevel = mapped;
        if (topLevel && FindFrameCentre(watch, topLevel, centre))
            break;
        if (Clock::now() > deadline || !child.Running())
            throw std::runtime_error(program + " showed no 185 by 201 window within 10 s " + child.StandardError());
        if (topLevel)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    while (!FrameShows(watch.Connection(), centre)) {
        if (Clock::now() > deadline || !child.Running())
            throw std::runtime_error(program + " showed no frame within 10 s " + child.StandardError());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    child.Kill();
    return ms;
}
