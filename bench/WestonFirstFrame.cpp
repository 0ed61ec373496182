/*
 * Times a program from its launch until its finished frame can be read back from weston's window
 * on the X server. The constructor starts weston, finds its one output window and sets an XDamage
 * object on it. A measurement empties that object, launches the program, then keeps taking the
 * newly damaged rectangles and searching their pixels. A pixel of the centre's colour is just a
 * candidate until the dark points around it match too.
 */
#include "WestonFirstFrame.h"

#include "BenchFrame.h"
#include "PrivateDisplay.h"
#include "WestonServer.h"
#include "XInspect.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Where, around the centre of a finished frame, it shows the black it was
// cleared to: beside the triangle at its middle height, above its apex and
// below its base. Together with the centre's colour they tell the frame from
// anything else on the output.
struct TOffset {
    int X = 0;
    int Y = 0;
};
constexpr TOffset ClearedAroundCentre[] = { { -46, 0 }, { 46, 0 }, { 0, -71 }, { 0, 71 } };
// The box fetched to test a centre must reach the farthest offsets above: 2 * 46 + 1 by 2 * 71 + 1
// is 93 by 143 pixels, its centre at (46, 71).
constexpr int CentreBoxHalfWidth = 46;
constexpr int CentreBoxHalfHeight = 71;
// Candidates tried in one drawn rectangle before it is given up.
constexpr int CandidatesPerArea = 16;

// The mask keeps the top three bits of each channel, so 0x1F1F1F still counts as dark and 0x200000
// does not.
bool Dark(unsigned rgb) { return (rgb & 0xE0E0E0) == 0; }

unsigned PixelOf(XImage* image, int x, int y) { return static_cast<unsigned>(XGetPixel(image, x, y) & 0xFFFFFF); }

// The top-level windows of weston's outputs, told by their class.
std::vector<Window> WestonWindows(Display* display)
{
    std::vector<Window> found;
    for (Window window : ChildWindows(DefaultRootWindow(display), display)) {
        XClassHint hint {};
        // The two names are allocated by Xlib only when this succeeds, so a window without a class
        // has nothing to free.
        if (!XGetClassHint(display, window, &hint))
            continue;
        if (hint.res_class && std::string(hint.res_class) == "Weston Compositor")
            found.push_back(window);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return found;
}
}

TWestonFirstFrame::TWestonFirstFrame()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        throw std::runtime_error("DISPLAY is not set: the first frames on Wayland are watched in weston's window there");
    FWeston = std::make_unique<TWestonServer>(display);
    FDisplay = XOpenDisplay(display);
    if (!FDisplay)
        throw std::runtime_error(std::string("cannot open the X display ") + display);
    std::vector<Window> outputs = WestonWindows(FDisplay);
    if (outputs.size() != 1)
        throw std::runtime_error("found " + std::to_string(outputs.size())
            + " windows of weston's output on the X display, not one");
    FOutput = outputs.front();
    int errorBase = 0;
    if (!XDamageQueryExtension(FDisplay, &FDamageEvent, &errorBase))
        throw std::runtime_error("the X server has no DAMAGE extension to watch weston's drawing with");
    // This level reports only the step from no damage to some: the next event comes after
    // XDamageSubtract has emptied the object.
    FDamage = XDamageCreate(FDisplay, FOutput, XDamageReportNonEmpty);
}

TWestonFirstFrame::~TWestonFirstFrame()
{
    if (FDisplay) {
        XDamageDestroy(FDisplay, FDamage);
        XCloseDisplay(FDisplay);
    }
}

double TWestonFirstFrame::StartToFirstFrameMs(const std::string& program, const TEnvironmentChanges& environment)
{
    ForgetDrawing();
    auto start = Clock::now();
    auto deadline = start + std::chrono::seconds(10);
    // The frame count is far more than the time limit allows, so the program keeps drawing until
    // it is killed below.
    TChildProcess child(program, { "frames", "100000000" }, WithChanges(environment, FWeston->Environment()));
    std::optional<TPoint> shown;
    while (!(shown = FrameInNewDrawing()))
        if (Clock::now() > deadline || !child.Running())
            throw std::runtime_error(program + " showed no frame on weston within 10 s " + child.StandardError());
    // Read before the kill, so that shutting the program down is not counted.
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    child.Kill();
    child.WaitForExit(std::chrono::seconds(5));
    // The next program starts on an output this one has left.
    for (auto gone = Clock::now() + std::chrono::seconds(2); Clock::now() < gone && FrameCentredAt(*shown);)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ms;
}

std::optional<TWestonFirstFrame::TPoint> TWestonFirstFrame::FrameInNewDrawing()
{
    constexpr int waitMs = 5;
    // Events Xlib has already queued no longer make the socket readable, so polling without this
    // check could sleep while one waits.
    if (!XPending(FDisplay)) {
        pollfd connection { ConnectionNumber(FDisplay), POLLIN, 0 };
        poll(&connection, 1, waitMs);
    }
    bool drawn = false;
    while (XPending(FDisplay)) {
        XEvent event;
        XNextEvent(FDisplay, &event);
        drawn = drawn || event.type == FDamageEvent + XDamageNotify;
    }
    if (!drawn)
        return std::nullopt;
    // Moves the gathered damage into a region and rearms the report. This comes before the pixels
    // are read, so anything drawn during the search raises a new event and is looked at next time.
    XserverRegion parts = XFixesCreateRegion(FDisplay, nullptr, 0);
    XDamageSubtract(FDisplay, FDamage, None, parts);
    int count = 0;
    XRectangle* areas = XFixesFetchRegion(FDisplay, parts, &count);
    std::optional<TPoint> frame;
    for (int i = 0; i < count && !frame; ++i)
        frame = FrameIn(areas[i].x, areas[i].y, areas[i].width, areas[i].height);
    if (areas)
        XFree(areas);
    XFixesDestroyRegion(FDisplay, parts);
    return frame;
}

std::optional<TWestonFirstFrame::TPoint> TWestonFirstFrame::FrameIn(int left, int top, int width, int height)
{
    XImage* image = XGetImage(FDisplay, FOutput, left, top, static_cast<unsigned>(width),
        static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    std::optional<TPoint> frame;
    int candidates = 0;
    for (int y = 0; y < height && !frame && candidates < CandidatesPerArea; ++y)
        for (int x = 0; x < width && !frame && candidates < CandidatesPerArea; ++x) {
            if (!NearColour(PixelOf(image, x, y), BenchFrameCentre))
                continue;
            // Each candidate costs another image fetched from the server, hence the limit on a
            // rectangle with many pixels of that colour.
            ++candidates;
            // From the rectangle's coordinates to the window's: x 5 in a rectangle starting at 200
            // is 205.
            TPoint point { left + x, top + y };
            if (FrameCentredAt(point))
                frame = point;
        }
    XDestroyImage(image);
    return frame;
}

bool TWestonFirstFrame::FrameCentredAt(TPoint point)
{
    int left = point.X - CentreBoxHalfWidth;
    int top = point.Y - CentreBoxHalfHeight;
    // Asking XGetImage for pixels outside the window is an X error, not a null result. A centre at
    // X 46 gives left 0 and passes; 45 gives -1 and is refused.
    if (left < 0 || top < 0 || point.X + CentreBoxHalfWidth >= TWestonServer::OutputWidth
        || point.Y + CentreBoxHalfHeight >= TWestonServer::OutputHeight)
        return false;
    XImage* box = XGetImage(FDisplay, FOutput, left, top, 2 * CentreBoxHalfWidth + 1, 2 * CentreBoxHalfHeight + 1,
        AllPlanes, ZPixmap);
    if (!box)
        return false;
    bool frame = NearColour(PixelOf(box, CentreBoxHalfWidth, CentreBoxHalfHeight), BenchFrameCentre);
    for (const TOffset& offset : ClearedAroundCentre)
        frame = frame && Dark(PixelOf(box, CentreBoxHalfWidth + offset.X, CentreBoxHalfHeight + offset.Y));
    XDestroyImage(box);
    return frame;
}

void TWestonFirstFrame::ForgetDrawing()
{
    // Discards the damage without fetching it. The XSync then brings in every event sent for it,
    // so that the loop can drop them and the next report belongs to later drawing.
    XDamageSubtract(FDisplay, FDamage, None, None);
    XSync(FDisplay, False);
    while (XPending(FDisplay)) {
        XEvent event;
        XNextEvent(FDisplay, &event);
    }
}
