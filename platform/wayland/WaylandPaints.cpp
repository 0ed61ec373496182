// Paints and commits. The compositor never exposes a window: the backend
// paints it itself when it appears, after a size change and when asked,
// clearing it to its background first as a window system does. What was
// drawn is committed after each event dispatched and before the loop
// sleeps, children before their parents (a child's state applies with its
// parent's commit). Whether a window can be seen comes from its top-level
// window's frame callbacks: they stop while it is on no output (minimised,
// the output asleep).
#include "WaylandWindowSystem.h"

#include "WaylandBacking.h"

#include <wayland-client.h>

#include <algorithm>
#include <ctime>

namespace {
// How long a frame callback may be outstanding before the window counts as
// not shown anywhere: several frames at any refresh rate.
constexpr std::int64_t StallMs = 250;
// The largest image a window is drawn on, a side.
constexpr int MaxImageSide = 8192;
// How often a window asked about is probed for being shown.
constexpr std::int64_t ProbeMs = 100;

std::int64_t NowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t { now.tv_sec } * 1000 + now.tv_nsec / 1000000;
}

void OnFrameDone(void* window, wl_callback*, std::uint32_t)
{
    if (TWaylandWindowSystem* system = WaylandWindowSystem())
        system->FrameCallbackDone(static_cast<TWaylandWindow*>(window));
}

const wl_callback_listener FrameDoneListener = { OnFrameDone };

int Depth(const TWaylandWindow* window)
{
    int depth = 0;
    for (; window->Parent; window = window->Parent)
        ++depth;
    return depth;
}
}

bool TWaylandWindowSystem::Stalled(const TWaylandWindow* topLevel) const
{
    return topLevel->Stalled || (topLevel->FrameCallback && NowMs() - topLevel->FrameCallbackAskedMs > StallMs);
}

void TWaylandWindowSystem::ProbeFrameCallbacks(TWaylandWindow* topLevel)
{
    // A window that commits nothing (its GL child draws) hears no callback:
    // a bare commit now and then asks whether it is still shown.
    if (topLevel->Mapped && !topLevel->FrameCallback && NowMs() - topLevel->FrameCallbackDoneMs >= ProbeMs)
        MarkDirty(topLevel);
}

bool TWaylandWindowSystem::Viewable(const TWaylandWindow* window) const
{
    for (; window->Parent; window = window->Parent)
        if (!window->Visible)
            return false;
    return window->Visible && window->Configured && !Stalled(window);
}

void TWaylandWindowSystem::FrameCallbackDone(TWaylandWindow* window)
{
    // The callback is destroyed with its window: one that comes is of a live one.
    bool wasStalled = Stalled(window);
    wl_callback_destroy(window->FrameCallback);
    window->FrameCallback = nullptr;
    window->FrameCallbackDoneMs = NowMs();
    window->Stalled = false;
    if (wasStalled)
        QueuePaintsOfViewable(window);
}

void TWaylandWindowSystem::QueuePaint(TWaylandWindow* window)
{
    if (window->PaintQueued || !Viewable(window))
        return;
    window->PaintQueued = true;
    Enqueue(TEventKind::Paint, window, nullptr);
}

void TWaylandWindowSystem::QueuePaintsOfViewable(TWaylandWindow* window)
{
    if (!Viewable(window))
        return;
    QueuePaint(window);
    for (TWaylandWindow* child : ChildrenOf(window))
        QueuePaintsOfViewable(child);
}

void TWaylandWindowSystem::DeliverPaint(TWaylandWindow* window)
{
    window->PaintQueued = false;
    if (!Viewable(window))
        return;
    // Cleared as a window system clears a window it exposes.
    if (DrawingOn(window))
        ClearBacking(*window->Backing, window->Background);
    window->Sink->WindowPaint();
}

cairo_t* TWaylandWindowSystem::DrawingOn(TWaylandWindow* window)
{
    if (window->GlOwned)
        return nullptr;
    TSize size = ClientSizeOf(window);
    // Past what any output shows, a window's image would only cost memory
    // (and its copy, time): larger windows show their first pixels.
    size.Width = std::min(size.Width, MaxImageSide);
    size.Height = std::min(size.Height, MaxImageSide);
    // A buffer is whole surface units: at scale N its sides are multiples of
    // N (the few pixels past the client area show the background).
    size.Width = (size.Width + FScale - 1) / FScale * FScale;
    size.Height = (size.Height + FScale - 1) / FScale * FScale;
    bool fresh = !window->Backing || window->Backing->Width != size.Width || window->Backing->Height != size.Height;
    cairo_t* cairo = BackingCairo(window->Backing, size.Width, size.Height);
    if (!cairo)
        return nullptr;
    if (fresh)
        ClearBacking(*window->Backing, window->Background);
    window->Drawn = true;
    MarkDirty(window);
    return cairo;
}

void TWaylandWindowSystem::MarkDirty(TWaylandWindow* window)
{
    if (window->Dirty)
        return;
    window->Dirty = true;
    FDirty.push_back(window);
}

void TWaylandWindowSystem::CommitDirtyWindows()
{
    if (FDirty.empty())
        return;
    // A sync child's commit shows with its parent's: the chain up to its
    // top-level window commits after it.
    for (std::size_t i = 0; i < FDirty.size(); ++i)
        if (FDirty[i]->Parent && FDirty[i]->Subsurface)
            MarkDirty(FDirty[i]->Parent);
    std::sort(FDirty.begin(), FDirty.end(), [](const TWaylandWindow* a, const TWaylandWindow* b) { return Depth(a) > Depth(b); });
    for (TWaylandWindow* window : FDirty) {
        window->Dirty = false;
        CommitWindow(window);
    }
    FDirty.clear();
}

void TWaylandWindowSystem::CommitWindow(TWaylandWindow* window)
{
    bool topLevel = window->TopLevel();
    // Before its first configure a top-level window may commit no buffer;
    // its paint comes with the configure.
    if (topLevel && !(window->Frame && window->Configured))
        return;
    // A GL window's surface is its GL side's to commit.
    if (window->GlOwned)
        return;
    if (window->Drawn && window->Backing) {
        if (wl_buffer* buffer = BufferOfBacking(*window->Backing, FShm)) {
            CropChild(window);
            wl_surface_attach(window->Surface, buffer, 0, 0);
            wl_surface_damage_buffer(window->Surface, 0, 0, window->Backing->Width, window->Backing->Height);
            window->Drawn = false;
            window->Mapped = true;
        }
    }
    if (topLevel && window->Mapped && !window->FrameCallback) {
        window->FrameCallback = wl_surface_frame(window->Surface);
        wl_callback_add_listener(window->FrameCallback, &FrameDoneListener, window);
        window->FrameCallbackAskedMs = NowMs();
    }
    wl_surface_commit(window->Surface);
}
