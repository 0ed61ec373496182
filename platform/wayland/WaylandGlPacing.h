// The swap interval on Wayland, kept by the backend itself: EGL swaps at
// interval 0 always (at 1 a swap blocks for as long as the surface is not
// shown: minimised, its parent unmapped, the output asleep), and a swap at
// interval N first waits for the compositor's frame callbacks, each wait
// bounded, so a hidden window's frames slow down but never stop.
#pragma once

struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_surface;

class TWaylandWindowSystem;

class TWaylandGlPacing {
public:
    // How long a swap waits for the compositor's word that the last frame
    // was shown: a few frames of a slow output, not long enough to seem hung.
    static constexpr int FrameTimeoutMs = 100;

    // Frame callbacks for the surface, on a queue of their own: waiting for
    // one dispatches nothing of the rest of the program.
    TWaylandGlPacing(TWaylandWindowSystem& system, wl_surface* surface);
    ~TWaylandGlPacing();
    TWaylandGlPacing(const TWaylandGlPacing&) = delete;
    TWaylandGlPacing& operator=(const TWaylandGlPacing&) = delete;

    // Before the swap of a frame at interval >= 1: waits for the callback
    // asked at the last swap, and for interval - 1 more frames of the
    // compositor's, then asks one for this frame unless one is outstanding
    // (a timed-out one still is: the frame goes on unpaced).
    void PaceSwap(int interval);

private:
    // Asks for the callback of the surface's next commit.
    void AskForFrame();
    // Whether the callback came within the timeout.
    bool WaitForFrame();
    static void OnFrameDone(void* data, wl_callback* callback, unsigned int time);

    TWaylandWindowSystem& FSystem;
    wl_display* FDisplay = nullptr;
    wl_event_queue* FQueue = nullptr;
    wl_surface* FSurface = nullptr; // a wrapper of the window's surface on FQueue
    wl_callback* FCallback = nullptr; // the one outstanding
};
