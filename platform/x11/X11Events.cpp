// The event queue: what is pending, handing the next event to its window's
// sink, and sleeping until something arrives.
#include "X11WindowSystem.h"

#include <X11/Xatom.h>

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <vector>

int TX11WindowSystem::EventsPending()
{
    // On the per-frame path of a rendering panel: one call, nothing more.
    return XPending(FDisplay);
}

void TX11WindowSystem::DispatchNextEvent()
{
    XEvent event;
    XNextEvent(FDisplay, &event);
    if (event.type == MappingNotify) {
        // Another layout or modifier map: key lookups must not use the old one.
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer)
            FNumLockMask.reset();
        return;
    }
    TBackendWindow* window = FindWindow(event.xany.window);
    if (event.type == ConfigureNotify)
        window = FindWindow(event.xconfigure.window);
    else if (event.type == ReparentNotify)
        window = FindWindow(event.xreparent.window);
    else if (event.type == MapNotify)
        window = FindWindow(event.xmap.window);
    else if (event.type == UnmapNotify)
        window = FindWindow(event.xunmap.window);
    else if (event.type == DestroyNotify)
        window = FindWindow(event.xdestroywindow.window);
    if (window && event.type == DestroyNotify) {
        // Still on record, so not destroyed by us (DestroyWindow drops the
        // record first): another program or the server did it.
        DispatchDestroyed(window);
        return;
    }
    if (!window || !window->Sink)
        return;
    // The event is off the queue and the record up to date before a sink
    // runs, so an exception from it leaves the backend consistent.
    switch (event.type) {
    case Expose:
        DispatchExpose(*window, event);
        break;
    case ConfigureNotify:
        DispatchConfigure(*window, event.xconfigure);
        break;
    case MapNotify:
        window->ServerMapped = true;
        break;
    case UnmapNotify:
        window->ServerMapped = false;
        ReleaseCaptureWithin(*window);
        break;
    case ReparentNotify:
        if (window->TopLevel)
            window->Reparented = event.xreparent.parent != RootWindow(FDisplay, FScreen);
        break;
    case PropertyNotify:
        if (window->TopLevel && event.xproperty.atom == FAtoms.NetFrameExtents)
            ReadFrameExtents(*window);
        else if (window->TopLevel && event.xproperty.atom == FAtoms.WmState)
            ReadWmState(*window);
        break;
    case ClientMessage:
        if (event.xclient.message_type == FAtoms.WmProtocols && event.xclient.format == 32
            && static_cast<Atom>(event.xclient.data.l[0]) == FAtoms.WmDeleteWindow)
            window->Sink->WindowCloseRequested();
        break;
    case KeyPress:
    case KeyRelease:
        DispatchKey(*window, event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        DispatchButton(*window, event.xbutton);
        break;
    case MotionNotify:
        DispatchMotion(*window, event.xmotion);
        break;
    default:
        break;
    }
}

void TX11WindowSystem::DispatchExpose(TBackendWindow& window, XEvent& event)
{
    // One repaint of the whole window per burst of exposures.
    if (event.xexpose.count != 0)
        return;
    XEvent later;
    while (XCheckTypedWindowEvent(FDisplay, window.XWindow, Expose, &later)) {
    }
    window.Sink->WindowPaint();
}

void TX11WindowSystem::DispatchConfigure(TBackendWindow& window, const XConfigureEvent& event)
{
    if (!window.TopLevel)
        return;
    int left = window.Left;
    int top = window.Top;
    if (event.send_event) {
        // A window manager's synthetic notice gives the client's place on the root window.
        left = event.x - window.FrameLeft;
        top = event.y - window.FrameTop;
    } else if (!window.Reparented) {
        left = event.x;
        top = event.y;
    }
    window.Left = left;
    window.Top = top;
    window.Width = event.width + window.FrameLeft + window.FrameRight;
    window.Height = event.height + window.FrameTop + window.FrameBottom;
    window.Sink->WindowConfigured(window.Left, window.Top, window.Width, window.Height);
}

void TX11WindowSystem::DispatchDestroyed(TBackendWindow* window)
{
    // The X children went with it; their sinks hear of it first, as they
    // would from their own DestroyNotify, and every record is gone before
    // any sink runs, so none can reach a stale one.
    std::vector<IWindowEventSink*> sinks;
    CollectSinks(window, sinks);
    X11BeginErrorTrap();
    DropRecord(window);
    X11EndErrorTrap();
    for (IWindowEventSink* sink : sinks)
        sink->WindowDestroyed();
}

void TX11WindowSystem::CollectSinks(TBackendWindow* window, std::vector<IWindowEventSink*>& sinks) const
{
    for (TBackendWindow* child : ChildRecordsOf(window))
        CollectSinks(child, sinks);
    if (window->Sink)
        sinks.push_back(window->Sink);
}

void TX11WindowSystem::DispatchKey(TBackendWindow& window, XKeyEvent& event)
{
    if (!FNumLockMask)
        FNumLockMask = X11NumLockMaskOf(FDisplay);
    TVirtualKey key = X11VirtualKeyOf(X11KeysymOf(event, *FNumLockMask));
    if (key == 0)
        return;
    TShiftState shift = X11ShiftStateOf(event.state);
    // The top-level window hears the keys of all its windows.
    IWindowEventSink* sink = TopLevelOf(&window)->Sink;
    if (!sink)
        return;
    if (event.type == KeyPress)
        sink->WindowKeyDown(key, shift);
    else
        sink->WindowKeyUp(key, shift);
}

bool TX11WindowSystem::WaitForEvents(int timeoutMs)
{
    XFlush(FDisplay);
    if (QLength(FDisplay) > 0 || XPending(FDisplay) > 0)
        return true;
    pollfd fds[2] = { { ConnectionNumber(FDisplay), POLLIN, 0 }, { FWakeReadFd, POLLIN, 0 } };
    int ready = poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (ready > 0 && (fds[1].revents & POLLIN)) {
        char drained[64];
        while (read(FWakeReadFd, drained, sizeof drained) > 0) {
        }
    }
    return XPending(FDisplay) > 0;
}

void TX11WindowSystem::Wake()
{
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    char byte = 1;
    ssize_t written = write(FWakeWriteFd, &byte, 1);
    (void)written;
}
