// What the Wayland backend keeps of a window. A top-level window is a
// wl_surface with a libdecor frame while it is shown; a child is a
// wl_subsurface of its parent's surface while it is shown. The surface
// itself lives as long as the window, so the GL side can keep a
// wl_egl_window on it across hides.
//
// Handles are the records themselves, cast: the X11 backend linked beside
// this one defines TBackendWindow for itself.
#pragma once

#include "WindowSystem.h"

#include <cstdint>
#include <memory>
#include <string>

struct wl_surface;
struct wl_subsurface;
struct wl_callback;
struct libdecor_frame;
struct wp_viewport;

// The window's drawing: an image of its client size and the shared-memory
// buffers it is copied into (WaylandBacking.cpp).
struct TWaylandBacking;

struct TWaylandWindow {
    TWaylandWindow();
    ~TWaylandWindow();
    TWaylandWindow(const TWaylandWindow&) = delete;
    TWaylandWindow& operator=(const TWaylandWindow&) = delete;

    TWaylandWindow* Parent = nullptr; // none: a top-level window
    TWaylandWindow* Owner = nullptr; // a top-level window's: the one it belongs to (a message window's form)
    IWindowEventSink* Sink = nullptr;
    std::uint64_t Serial = 0; // creation order, unique for the connection
    wl_surface* Surface = nullptr; // for the window's whole life
    wl_subsurface* Subsurface = nullptr; // a child, while shown
    // A child reaching past a window it sits in: what of it shows, cropped
    // at the right and bottom (the compositor clips no subsurface).
    wp_viewport* Viewport = nullptr;
    TSize Shown {}; // the size its viewport shows; none while it shows whole
    libdecor_frame* Frame = nullptr; // a top-level window, while shown
    // As asked: the outer geometry for a top-level window, whose position
    // the compositor never tells (the asked one is kept and given back).
    int Left = 0;
    int Top = 0;
    int Width = 1;
    int Height = 1;
    bool Visible = false;
    TRgb Background = 0xF0F0F0;
    TCursor Cursor = crDefault;
    std::string Title;
    std::unique_ptr<TWaylandBacking> Backing;
    bool Drawn = false; // drawn on since its last buffer was attached
    bool Dirty = false; // to be committed (drawn on, or a child's state changed)
    bool PaintQueued = false;
    // The GL side has a wl_egl_window on Surface: no shm buffer is ever
    // attached to it, and a child's subsurface is desync so its frames need
    // no commit of its parent.
    bool GlOwned = false;

    // A top-level window's life on the compositor, for the current frame.
    bool Configured = false; // the frame's first configure has been acked
    bool Mapped = false; // a buffer has been committed since (frame callbacks come)
    wl_callback* FrameCallback = nullptr; // the one outstanding
    std::int64_t FrameCallbackAskedMs = 0; // when it was asked (monotonic)
    std::int64_t FrameCallbackDoneMs = 0; // when the last one came
    bool Stalled = false; // the callback is overdue: not on any output now

    bool TopLevel() const { return Parent == nullptr; }
};

inline HWND HandleOf(TWaylandWindow* window) { return reinterpret_cast<HWND>(window); }
// Only a handle known to be of this backend (TWaylandWindowSystem::IsLive).
inline TWaylandWindow* WaylandWindowOf(HWND window) { return reinterpret_cast<TWaylandWindow*>(window); }
