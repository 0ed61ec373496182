/*
 * Holds back a GL swap until the compositor has answered the frame callback asked at an earlier
 * swap. PaceSwap runs just before eglSwapBuffers, and FCallback carries the state from one swap to
 * the next: set while an answer is due, cleared by OnFrameDone. WaitForFrame dispatches FQueue
 * alone until that happens or the time is up.
 */
#include "WaylandGlPacing.h"

#include "WaylandWindowSystem.h"

#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <poll.h>

TWaylandGlPacing::TWaylandGlPacing(TWaylandWindowSystem& system, wl_surface* surface)
    : FSystem(system)
    , FDisplay(system.WlDisplay())
{
    FQueue = wl_display_create_queue(FDisplay);
    // A callback inherits the queue of the proxy that makes it, so the wrapper puts callbacks on
    // FQueue while the window's surface keeps its own queue.
    FSurface = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(FSurface), FQueue);
}

TWaylandGlPacing::~TWaylandGlPacing()
{
    if (FCallback)
        wl_callback_destroy(FCallback);
    // The queue goes last, after the proxies attached to it.
    wl_proxy_wrapper_destroy(FSurface);
    wl_event_queue_destroy(FQueue);
}

void TWaylandGlPacing::OnFrameDone(void* data, wl_callback* callback, unsigned int)
{
    auto* pacing = static_cast<TWaylandGlPacing*>(data);
    wl_callback_destroy(callback);
    if (pacing->FCallback == callback)
        pacing->FCallback = nullptr;
}

void TWaylandGlPacing::AskForFrame()
{
    static const wl_callback_listener listener = { OnFrameDone };
    FCallback = wl_surface_frame(FSurface);
    wl_callback_add_listener(FCallback, &listener, this);
}

bool TWaylandGlPacing::WaitForFrame()
{
    using TClock = std::chrono::steady_clock;
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(FrameTimeoutMs);
    while (FCallback) {
        // Nonzero means events already wait on FQueue: they are dispatched and FCallback is tested
        // again before any sleep. After zero, each path must read or cancel.
        if (wl_display_prepare_read_queue(FDisplay, FQueue) != 0) {
            if (wl_display_dispatch_queue_pending(FDisplay, FQueue) < 0)
                FSystem.ConnectionLost();
            continue;
        }
        if (wl_display_flush(FDisplay) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(FDisplay);
            FSystem.ConnectionLost();
        }
        // Rounded up, so 0.4 ms left polls for 1 ms instead of counting as expired.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0) {
            wl_display_cancel_read(FDisplay);
            return false;
        }
        pollfd readable = { wl_display_get_fd(FDisplay), POLLIN, 0 };
        int ready = poll(&readable, 1, static_cast<int>(left));
        if (ready > 0) {
            // What is read for the rest of the program waits on its own
            // queue, which the loop dispatches.
            if (wl_display_read_events(FDisplay) < 0)
                FSystem.ConnectionLost();
        } else {
            wl_display_cancel_read(FDisplay);
            if (ready < 0 && errno != EINTR)
                FSystem.ConnectionLost();
        }
        if (wl_display_dispatch_queue_pending(FDisplay, FQueue) < 0)
            FSystem.ConnectionLost();
    }
    return true;
}

void TWaylandGlPacing::PaceSwap(int interval)
{
    // After a timeout FCallback stays set, so the next swap waits on it again and none is
    // overwritten.
    if (FCallback && !WaitForFrame())
        return;
    // The frames of the compositor's between: an empty commit asks for each.
    for (int more = interval - 1; more > 0; --more) {
        // Interval 3 makes two rounds here.
        AskForFrame();
        wl_surface_commit(FSurface);
        if (!WaitForFrame())
            return;
    }
    // Goes out with the commit eglSwapBuffers makes next.
    AskForFrame();
}
