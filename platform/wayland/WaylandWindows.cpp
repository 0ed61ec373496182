// The Wayland backend's windows: a wl_surface each for its whole life; a
// child is a subsurface of its parent's surface while it is shown, a
// top-level window has a frame while it is shown (WaylandFrames.cpp).
#include "WaylandWindowSystem.h"

#include "WaylandBacking.h"
#include "LibdecorLibrary.h"
#include "WaylandInput.h"

#include "WindowSystemBackends.h"

#include <wayland-client.h>

#include <algorithm>

// Keeps the table of window records and carries out the calls made on their handles. FWindows owns
// each record under its own address, and FWindowsBySurface leads to the same record from its
// wl_surface. Calls that take a handle look it up with Find first and do nothing, or return an
// empty answer, when the record is gone. Moving, resizing or showing a window then turns into
// subsurface requests, a parent marked for commit, or a queued paint. Destruction runs from the
// children up and clears other pointers to a record before freeing it.
TWaylandWindow::TWaylandWindow() = default;
TWaylandWindow::~TWaylandWindow() = default;

std::string TWaylandWindowSystem::ProgramName() const { return RunningProgramName(); }

TWaylandWindow* TWaylandWindowSystem::Find(HWND window) const
{
    TWaylandWindow* record = WaylandWindowOf(window);
    // IsLive looks the pointer up as a key without following it, so a handle kept after its window
    // was destroyed gives null.
    return IsLive(record) ? record : nullptr;
}

bool TWaylandWindowSystem::IsLive(const TWaylandWindow* window) const { return window && FWindows.count(window) != 0; }

TWaylandWindow* TWaylandWindowSystem::WindowOfSurface(wl_surface* surface) const
{
    auto it = FWindowsBySurface.find(surface);
    return it == FWindowsBySurface.end() ? nullptr : it->second;
}

TWaylandWindow* TWaylandWindowSystem::TopLevelOf(TWaylandWindow* window) const
{
    // Null in gives null out; a top-level window gives itself.
    while (window && window->Parent)
        window = window->Parent;
    return window;
}

TPoint TWaylandWindowSystem::ClientOriginOnTopLevel(const TWaylandWindow* window) const
{
    TPoint origin;
    // Stops at the top-level window, whose own Left and Top are not added: a child at (5, 30)
    // holding one at (10, 20) gives (15, 50) for the inner one.
    for (; window && window->Parent; window = window->Parent) {
        origin.X = SaturatedSum(origin.X, window->Left);
        origin.Y = SaturatedSum(origin.Y, window->Top);
    }
    return origin;
}

TSize TWaylandWindowSystem::ClientSizeOf(const TWaylandWindow* window) const
{
    if (!window->TopLevel())
        return TSize { window->Width, window->Height };
    // A top-level window's Height includes the title bar: 300 with a bar of 30 leaves 270. The
    // client area never falls below one pixel high.
    return TSize { window->Width, std::max(1, SaturatedDifference(window->Height, FTitleBarHeight)) };
}

std::vector<TWaylandWindow*> TWaylandWindowSystem::ChildrenOf(const TWaylandWindow* window) const
{
    std::vector<TWaylandWindow*> children;
    for (const auto& [key, record] : FWindows)
        if (record->Parent == window)
            children.push_back(record.get());
    // The table is keyed by address, which says nothing of age; Serial restores creation order,
    // which ShowChild needs for stacking.
    std::sort(children.begin(), children.end(), [](const TWaylandWindow* a, const TWaylandWindow* b) { return a->Serial < b->Serial; });
    return children;
}

void TWaylandWindowSystem::SetGlOwned(TWaylandWindow* window, bool owned)
{
    // Kept while the child is hidden too, since ShowChild reads it when it makes the next
    // subsurface.
    window->GlOwned = owned;
    // A GL child's frames show without a commit of its parent.
    if (window->Subsurface) {
        if (owned)
            wl_subsurface_set_desync(window->Subsurface);
        else
            wl_subsurface_set_sync(window->Subsurface);
    }
}

HWND TWaylandWindowSystem::CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink)
{
    TWaylandWindow* parent = Find(params.Parent);
    // A parent that is given but no longer live is refused, or the child would become a top-level
    // window.
    if (params.Parent && !parent)
        return nullptr;
    // The frame's height is known once libdecor is open: before the first
    // top-level window's client area is asked for. Without it no top-level
    // window could ever be shown: refused, so the program says so instead
    // of running with nothing on the screen.
    if (!parent && !OpenFrames())
        return nullptr;
    auto record = std::make_unique<TWaylandWindow>();
    record->Surface = wl_compositor_create_surface(FCompositor);
    if (!record->Surface)
        return nullptr;
    if (FScale > 1)
        wl_surface_set_buffer_scale(record->Surface, FScale);
    record->Parent = parent;
    record->Sink = sink;
    record->Serial = FNextSerial++;
    TakeWindowParams(*record, params);
    // Taken before the record moves into the table; the object stays at the same address, so this
    // pointer serves as key and handle.
    TWaylandWindow* window = record.get();
    FWindowsBySurface.emplace(window->Surface, window);
    FWindows.emplace(window, std::move(record));
    return HandleOf(window);
}

void TWaylandWindowSystem::DestroyWindow(HWND window)
{
    if (TWaylandWindow* record = Find(window))
        DestroyRecord(record);
}

void TWaylandWindowSystem::DestroyRecord(TWaylandWindow* window)
{
    // ChildrenOf returns a list of its own, so the recursion can erase records from FWindows
    // during this loop.
    for (TWaylandWindow* child : ChildrenOf(window))
        DestroyRecord(child);
    FInput->WindowDestroyed(window);
    if (FGlWindows)
        FGlWindows->WindowDestroyed(window);
    if (window->TopLevel())
        HideTopLevel(window);
    else
        HideChild(window);
    // Owned windows outlive their owner; they only lose the link to it.
    for (const auto& [key, record] : FWindows)
        if (record->Owner == window)
            record->Owner = nullptr;
    if (FMessageWindow == window)
        FMessageWindow = nullptr;
    // FDirty holds plain pointers, so an entry left here would outlive the record.
    FDirty.erase(std::remove(FDirty.begin(), FDirty.end(), window), FDirty.end());
    FWindowsBySurface.erase(window->Surface);
    DropCrop(window);
    window->Backing.reset(); // its buffers before the surface they were attached to
    wl_surface_destroy(window->Surface);
    // Frees the record; the pointer must not be used after this.
    FWindows.erase(window);
}

void TWaylandWindowSystem::ClientSizeChanged(TWaylandWindow* window, TSize before)
{
    TSize after = ClientSizeOf(window);
    // A move alone stops here, with no repaint. The caller must measure the old size before it
    // changes the record.
    if (after == before)
        return;
    if (FGlWindows)
        FGlWindows->WindowResized(window, after.Width, after.Height);
    QueuePaint(window);
    RecropChildren(window);
}

void TWaylandWindowSystem::SetWindowBounds(HWND window, int left, int top, int width, int height)
{
    TWaylandWindow* record = Find(window);
    if (!record)
        return;
    TSize before = ClientSizeOf(record);
    bool moved = record->Left != left || record->Top != top;
    record->Left = left;
    record->Top = top;
    // Zero and negative sizes become 1.
    record->Width = std::max(1, width);
    record->Height = std::max(1, height);
    if (record->TopLevel()) {
        // Without a configured frame nothing is committed; the new size just stays in the record.
        if (record->Frame && record->Configured && ClientSizeOf(record) != before)
            CommitContentSize(record, nullptr);
    } else if (moved && record->Subsurface) {
        PlaceChild(record);
    }
    ClientSizeChanged(record, before);
}

void TWaylandWindowSystem::PlaceChild(TWaylandWindow* window)
{
    // Left and Top are in pixels, the protocol's position in surface units: at scale 2, a Left of
    // 101 is sent as 50.
    wl_subsurface_set_position(window->Subsurface, window->Left / FScale, window->Top / FScale);
    // A subsurface's position applies with its parent's next commit.
    MarkDirty(window->Parent);
    // Moved, it may reach past its parent, or no longer.
    RecropChildren(window->Parent);
}

void TWaylandWindowSystem::ShowChild(TWaylandWindow* window)
{
    if (window->Subsurface)
        return;
    window->Subsurface = wl_subcompositor_get_subsurface(FSubcompositor, window->Surface, window->Parent->Surface);
    // A new subsurface starts synchronized, so only a GL child needs a request.
    if (window->GlOwned)
        wl_subsurface_set_desync(window->Subsurface);
    // Above its earlier siblings and below its later ones, whatever order
    // they were shown in (a new subsurface goes on top of them all).
    for (TWaylandWindow* sibling : ChildrenOf(window->Parent))
        if (sibling->Serial > window->Serial && sibling->Subsurface) {
            // Siblings come in creation order, so the first match is the lowest later one. With 1
            // and 3 shown, 2 goes below 3 and stays above 1. With no match it stays on top.
            wl_subsurface_place_below(window->Subsurface, sibling->Surface);
            break;
        }
    PlaceChild(window);
}

void TWaylandWindowSystem::HideChild(TWaylandWindow* window)
{
    // Unmapped at once, without a commit.
    if (window->Subsurface)
        wl_subsurface_destroy(window->Subsurface);
    // Cleared so that hiding again does nothing, as when a hidden child is destroyed, and showing
    // again makes a new subsurface.
    window->Subsurface = nullptr;
}

void TWaylandWindowSystem::ShowWindow(HWND window, bool visible)
{
    TWaylandWindow* record = Find(window);
    if (!record || record->Visible == visible)
        return;
    record->Visible = visible;
    if (!visible)
        FInput->WindowHidden(record);
    if (record->TopLevel()) {
        if (visible)
            ShowTopLevel(record); // painted once the compositor has configured it
        else
            HideTopLevel(record);
        return;
    }
    if (visible) {
        ShowChild(record);
        QueuePaintsOfViewable(record);
    } else {
        HideChild(record);
    }
}

void TWaylandWindowSystem::SetWindowTitle(HWND window, const std::string& title)
{
    TWaylandWindow* record = Find(window);
    if (!record)
        return;
    record->Title = title;
    // A window without a frame only has the title stored.
    if (record->Frame)
        LibdecorLibrary()->libdecor_frame_set_title(record->Frame, title.c_str());
}

// The icon is ignored.
void TWaylandWindowSystem::SetWindowIcon(HWND, const TIconImage&) {}

void TWaylandWindowSystem::SetWindowBackground(HWND window, TRgb color)
{
    TWaylandWindow* record = Find(window);
    if (!record)
        return;
    record->Background = color;
    QueuePaint(record);
}

TRect TWaylandWindowSystem::WindowClientRect(HWND window)
{
    TWaylandWindow* record = Find(window);
    if (!record)
        return {};
    TSize size = ClientSizeOf(record);
    return TRect { 0, 0, size.Width, size.Height };
}

void TWaylandWindowSystem::InvalidateWindow(HWND window)
{
    if (TWaylandWindow* record = Find(window))
        QueuePaint(record);
}

bool TWaylandWindowSystem::WindowViewable(HWND window)
{
    TWaylandWindow* record = Find(window);
    if (!record)
        return false;
    ProbeFrameCallbacks(TopLevelOf(record));
    return Viewable(record);
}

TRgb TWaylandWindowSystem::SystemColorRgb(int index) { return LightThemeSystemColorRgb(index); }
