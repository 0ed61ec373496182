// A child is clipped to the windows it sits in, as on every other window
// system, though the compositor clips no subsurface: a child reaching past
// its parent's right or bottom edge is cropped there with a viewport
// (wp_viewporter). Its origin stays where it is, so pointer coordinates on
// it need no change; a child reaching past the left or top edge still shows
// there. GL windows are left whole: their buffers are the GL side's.
#include "WaylandWindowSystem.h"

#include "WaylandBacking.h"

#include <viewporter-client-protocol.h>
#include <wayland-client.h>

#include <algorithm>

TSize TWaylandWindowSystem::ShownSizeOf(const TWaylandWindow* window) const
{
    TSize shown = ClientSizeOf(window);
    // The window's origin in the client area of each window it sits in, in turn.
    std::int64_t left = 0;
    std::int64_t top = 0;
    for (const TWaylandWindow* inner = window; inner->Parent; inner = inner->Parent) {
        left += inner->Left;
        top += inner->Top;
        TSize outer = ClientSizeOf(inner->Parent);
        shown.Width = static_cast<int>(std::min<std::int64_t>(shown.Width, outer.Width - left));
        shown.Height = static_cast<int>(std::min<std::int64_t>(shown.Height, outer.Height - top));
    }
    // A viewport shows at least a unit.
    return TSize { std::max(shown.Width, 1), std::max(shown.Height, 1) };
}

void TWaylandWindowSystem::CropChild(TWaylandWindow* window)
{
    if (!FViewporter || window->TopLevel() || window->GlOwned || !window->Backing)
        return;
    TSize shown = ShownSizeOf(window);
    // Within the buffer attached (it holds no more than the largest image).
    shown.Width = std::min(shown.Width, window->Backing->Width);
    shown.Height = std::min(shown.Height, window->Backing->Height);
    bool whole = shown == TSize { window->Backing->Width, window->Backing->Height };
    if (whole && !window->Viewport)
        return;
    if (!window->Viewport)
        window->Viewport = wp_viewporter_get_viewport(FViewporter, window->Surface);
    if (whole) {
        // -1 everywhere: no crop, the buffer's size.
        wp_viewport_set_source(window->Viewport, wl_fixed_from_int(-1), wl_fixed_from_int(-1), wl_fixed_from_int(-1),
            wl_fixed_from_int(-1));
        wp_viewport_set_destination(window->Viewport, -1, -1);
    } else {
        int width = std::max(1, shown.Width / FScale);
        int height = std::max(1, shown.Height / FScale);
        wp_viewport_set_source(window->Viewport, wl_fixed_from_int(0), wl_fixed_from_int(0), wl_fixed_from_int(width),
            wl_fixed_from_int(height));
        wp_viewport_set_destination(window->Viewport, width, height);
    }
    window->Shown = whole ? TSize {} : shown;
}

void TWaylandWindowSystem::RecropChildren(TWaylandWindow* window)
{
    if (!FViewporter)
        return;
    for (TWaylandWindow* child : ChildrenOf(window)) {
        if (!child->GlOwned && child->Backing) {
            TSize shown = ShownSizeOf(child);
            bool whole = shown.Width >= child->Backing->Width && shown.Height >= child->Backing->Height;
            if ((whole ? TSize {} : shown) != child->Shown) {
                // Attached again, so the crop and the buffer it lies in go together.
                child->Drawn = true;
                MarkDirty(child);
            }
        }
        RecropChildren(child);
    }
}

void TWaylandWindowSystem::DropCrop(TWaylandWindow* window)
{
    if (window->Viewport)
        wp_viewport_destroy(window->Viewport);
    window->Viewport = nullptr;
    window->Shown = {};
}
