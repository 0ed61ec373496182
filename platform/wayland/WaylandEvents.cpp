// The Wayland backend's event queue and loop. The protocol's listeners
// only queue what they hear (or change a record); sinks hear it from
// DispatchNextEvent. The loop sleeps on the display's descriptor and a wake
// pipe, its timeout cut short by input's timers (key repeat).
#include "WaylandWindowSystem.h"

#include "Messages.h"
#include "WaylandInput.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

void TWaylandWindowSystem::Enqueue(TEventKind kind, TWaylandWindow* window, TDelivery deliver)
{
    FQueue.push_back(TEvent { kind, window, window->Serial, std::move(deliver) });
}

void TWaylandWindowSystem::QueueEvent(TWaylandWindow* window, TDelivery deliver)
{
    if (IsLive(window))
        Enqueue(TEventKind::UserInput, window, std::move(deliver));
}

bool TWaylandWindowSystem::Live(const TEvent& event) const { return IsLive(event.Window) && event.Window->Serial == event.Serial; }

void TWaylandWindowSystem::Deliver(TEvent& event)
{
    if (!Live(event))
        return;
    if (event.Kind == TEventKind::Paint) {
        DeliverPaint(event.Window);
        return;
    }
    // While a message window waits, the other windows take no input and
    // cannot be closed.
    if (event.Kind == TEventKind::UserInput && FMessageWindow && TopLevelOf(event.Window) != FMessageWindow)
        return;
    event.Deliver(*event.Window->Sink);
}

int TWaylandWindowSystem::EventsPending()
{
    if (!FQueue.empty())
        return static_cast<int>(FQueue.size());
    Flush();
    FInput->RunDueTimers();
    ReadAvailable();
    // A deque's size takes some arithmetic; most frames find it empty.
    return FQueue.empty() ? 0 : static_cast<int>(FQueue.size());
}

void TWaylandWindowSystem::DispatchNextEvent()
{
    if (FQueue.empty())
        return;
    TEvent event = std::move(FQueue.front());
    FQueue.pop_front();
    Deliver(event);
    CommitDirtyWindows();
}

void TWaylandWindowSystem::Flush()
{
    // Tested here, on the frame path, so that a frame with nothing to commit
    // calls nothing.
    if (!FDirty.empty())
        CommitDirtyWindows();
    // What a full socket (EAGAIN) did not take is sent once it can take more.
    FUnsent = wl_display_flush(FDisplay) < 0;
    if (FUnsent && errno != EAGAIN)
        ConnectionLost();
}

// The wake pipe is left to the next wait: a wake with no one waiting ends it.
//
// This runs once a frame of a rendering panel, so it asks the socket how
// much waits (FIONREAD) rather than polling it: poll is a cancellation point,
// about 50 instructions once libdecor's plugin has started threads, the
// ioctl a few. What EGL's reads of the socket for its own queue left on the
// default queue is dispatched first. A hung-up socket has nothing to read,
// so a poll every HangUpCheckPasses passes notices a lost connection where
// no request fails to send (a rendering panel's next swap does).
void TWaylandWindowSystem::ReadAvailable()
{
    if (wl_display_dispatch_pending(FDisplay) < 0)
        ConnectionLost();
    int waiting = 0;
    if (ioctl(wl_display_get_fd(FDisplay), FIONREAD, &waiting) != 0)
        ConnectionLostBecause(std::string("ioctl FIONREAD: ") + std::strerror(errno));
    if (waiting > 0)
        ReadWaiting();
    else if (--FPassesToHangUpCheck <= 0)
        PollOnce(0, false);
}

void TWaylandWindowSystem::ReadWaiting()
{
    while (wl_display_prepare_read(FDisplay) != 0)
        if (wl_display_dispatch_pending(FDisplay) < 0)
            ConnectionLost();
    // Bytes wait: the read returns at once.
    if (wl_display_read_events(FDisplay) < 0 || wl_display_dispatch_pending(FDisplay) < 0)
        ConnectionLost();
}

void TWaylandWindowSystem::PollOnce(int timeoutMs, bool wakeToo)
{
    FPassesToHangUpCheck = HangUpCheckPasses;
    while (wl_display_prepare_read(FDisplay) != 0)
        if (wl_display_dispatch_pending(FDisplay) < 0)
            ConnectionLost();
    short displayEvents = FUnsent ? POLLIN | POLLOUT : POLLIN;
    pollfd watched[2] = { { wl_display_get_fd(FDisplay), displayEvents, 0 }, { FWakeReadFd, POLLIN, 0 } };
    int ready = poll(watched, wakeToo ? 2 : 1, timeoutMs);
    int pollError = errno;
    if (ready > 0 && (watched[0].revents & ~POLLOUT) != 0) {
        if (wl_display_read_events(FDisplay) < 0)
            ConnectionLost();
    } else {
        wl_display_cancel_read(FDisplay);
    }
    if (ready < 0 && pollError != EINTR)
        ConnectionLostBecause(std::string("poll: ") + std::strerror(pollError));
    if (wl_display_dispatch_pending(FDisplay) < 0)
        ConnectionLost();
    if (ready > 0 && wakeToo && watched[1].revents != 0)
        DrainWake();
}

void TWaylandWindowSystem::DrainWake()
{
    char bytes[64];
    while (read(FWakeReadFd, bytes, sizeof bytes) > 0) {
    }
    FWoken = true;
}

bool TWaylandWindowSystem::WaitForEvents(int timeoutMs)
{
    using TClock = std::chrono::steady_clock;
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        Flush();
        FInput->RunDueTimers();
        if (!FQueue.empty() || FWoken)
            break;
        int wait = timeoutMs;
        if (timeoutMs >= 0)
            wait = static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now() + std::chrono::microseconds(999)).count()));
        int timer = FInput->MillisecondsToNextTimer();
        if (timer >= 0 && (wait < 0 || timer < wait))
            wait = timer;
        PollOnce(wait, true);
        // Nothing for a sink (the frame's own traffic, a timer with nothing
        // to repeat): sleep on, unless the time is up.
        if (!FQueue.empty() || FWoken || (timeoutMs >= 0 && TClock::now() >= deadline))
            break;
    }
    FWoken = false;
    return !FQueue.empty();
}

void TWaylandWindowSystem::Wake()
{
    char byte = 1;
    // A full pipe wakes the loop already.
    ssize_t written = write(FWakeWriteFd, &byte, 1);
    (void)written;
}

void TWaylandWindowSystem::ConnectionLost() { ConnectionLostBecause({}); }

void TWaylandWindowSystem::ConnectionLostBecause(const std::string& detail)
{
    std::string message = LayerMessage(TMessageId::CompositorConnectionLost, FDisplayName);
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    if (wl_display_get_error(FDisplay) == EPROTO) {
        std::uint32_t code = wl_display_get_protocol_error(FDisplay, &interface, &id);
        message += ": protocol error " + std::to_string(code) + " on " + (interface ? interface->name : "an object") + "@"
            + std::to_string(id);
    } else if (!detail.empty()) {
        message += ": " + detail;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    _exit(1);
}
