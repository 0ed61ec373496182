/*
 * Turns a plain surface into a window through xdg-shell alone. MakeRawTopLevel builds a
 * TXdgTopLevel, whose constructor gives the surface its role, commits it and makes round trips
 * until AcknowledgeConfigure, run during one of them, sets the base's FConfigured. The caller gets
 * the object only after that, and gets an exception if no configure comes.
 */
#include "RawWaylandTopLevel.h"

#include <cstdint>

const char* const RawTopLevelKind = "raw wl_egl_window";

namespace {
void AcknowledgeConfigure(void* data, xdg_surface* surface, std::uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    *static_cast<bool*>(data) = true;
}
const xdg_surface_listener SurfaceListener { AcknowledgeConfigure };

// The size the compositor suggests is not taken: the form keeps its own, as the panel's does.
void IgnoreToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) { }
void IgnoreClose(void*, xdg_toplevel*) { }
void IgnoreBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) { }
void IgnoreCapabilities(void*, xdg_toplevel*, wl_array*) { }
const xdg_toplevel_listener ToplevelListener { IgnoreToplevelConfigure, IgnoreClose, IgnoreBounds, IgnoreCapabilities };

class TXdgTopLevel final : public TRawTopLevel {
public:
    TXdgTopLevel(wl_display* display, xdg_wm_base* shell, wl_surface* surface, const char* title)
    {
        FXdgSurface = xdg_wm_base_get_xdg_surface(shell, surface);
        // The listener's data is the address of FConfigured itself, so the handler needs no other
        // access to the object.
        xdg_surface_add_listener(FXdgSurface, &SurfaceListener, &FConfigured);
        FToplevel = xdg_surface_get_toplevel(FXdgSurface);
        xdg_toplevel_add_listener(FToplevel, &ToplevelListener, nullptr);
        xdg_toplevel_set_title(FToplevel, title);
        // Committed with no buffer attached: this is what prompts the first configure, and the
        // wait below would run out without it.
        wl_surface_commit(surface);
        WaitUntilConfigured(display);
    }
    ~TXdgTopLevel() override
    {
        // The protocol wants the role object gone before its xdg_surface.
        xdg_toplevel_destroy(FToplevel);
        xdg_surface_destroy(FXdgSurface);
    }

private:
    xdg_surface* FXdgSurface = nullptr;
    xdg_toplevel* FToplevel = nullptr;
};
}

std::unique_ptr<TRawTopLevel> MakeRawTopLevel(
    wl_display* display, xdg_wm_base* shell, wl_surface* surface, int, int, const char* title)
{
    return std::make_unique<TXdgTopLevel>(display, shell, surface, title);
}
