/*
 * Watches another program's windows over an Xlib connection that the constructor opens and every
 * method uses. The constructor subscribes to map events on the root window, and WaitForTopLevelMap
 * later takes them from Xlib's queue or sleeps on the socket until more arrive. Counting and
 * searching walk the window tree recursively, while the close request and the pointer move are
 * flushed at once because no reply is awaited.
 */
#include "XserverClientWatch.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <stdexcept>

namespace {
int CountBelow(Display* display, Window window)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    // Direct children count first, then whatever lies below each: a window with 2 children, one of
    // which has 3 of its own, gives 2 + 3 + 0 = 5.
    int total = static_cast<int>(count);
    for (unsigned int i = 0; i < count; ++i)
        total += CountBelow(display, children[i]);
    if (children)
        XFree(children);
    return total;
}
}

TXserverClientWatch::TXserverClientWatch(const std::string& display)
{
    FDisplay = XOpenDisplay(display.c_str());
    if (!FDisplay)
        throw std::runtime_error("cannot open display '" + display + "'");
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureNotifyMask);
    // The round trip makes sure the server has the selection before the constructor returns; left
    // in the output buffer, it would miss early maps.
    XSync(FDisplay, False);
}

TXserverClientWatch::~TXserverClientWatch()
{
    if (FDisplay)
        XCloseDisplay(FDisplay);
}

XWindowId TXserverClientWatch::WaitForTopLevelMap(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + limit;
    Window root = DefaultRootWindow(FDisplay);
    for (;;) {
        // The queue is drained before sleeping: events Xlib has already read no longer make the
        // socket readable, so poll would wait for them in vain.
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            if (event.type == MapNotify && event.xmap.event == root)
                return event.xmap.window;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd p { ConnectionNumber(FDisplay), POLLIN, 0 };
        ::poll(&p, 1, static_cast<int>(left));
    }
}

void TXserverClientWatch::RequestClose(XWindowId window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(FDisplay, window, False, NoEventMask, &event);
    XFlush(FDisplay);
}

int TXserverClientWatch::CountWindows() { return CountBelow(FDisplay, DefaultRootWindow(FDisplay)); }

void TXserverClientWatch::MovePointer(XWindowId window, int x, int y)
{
    XWarpPointer(FDisplay, None, window, 0, 0, 0, 0, x, y);
    XFlush(FDisplay);
}

XWindowId TXserverClientWatch::FindChildOfSize(XWindowId window, int width, int height)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(FDisplay, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // A child is tested before its descendants, and its whole subtree before the next sibling. The
    // window passed in is not tested itself.
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(FDisplay, children[i], &attributes) && attributes.width == width
            && attributes.height == height)
            found = children[i];
        else
            found = FindChildOfSize(children[i], width, height);
    }
    if (children)
        XFree(children);
    return found;
}
