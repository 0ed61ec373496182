/*
 * Starts an Xvfb, then a weston in a window on it, and points this process's environment at that
 * weston. The static pointer lets tests reach the compositor without the environment object. To
 * place a window, the code finds its top-level surface in weston's scene graph and adds the client
 * area's offset within it.
 */
#include "WestonSeatEnvironment.h"

#include "Forms.h"
#include "WaylandWindowSystem.h"

#include <wayland-client.h>

#include <unistd.h>

std::unique_ptr<TWestonServer> TWestonSeatEnvironment::FWeston;

void TWestonSeatEnvironment::SetUp()
{
    FXvfb.SetUp();
    if (TXvfbEnvironment::DisplayName().empty())
        return;
    try {
        FWeston = std::make_unique<TWestonServer>(TXvfbEnvironment::DisplayName());
    } catch (const std::exception& error) {
        // FAIL returns from SetUp, so the null FWeston is not used below.
        FAIL() << "cannot start weston on " << TXvfbEnvironment::DisplayName() << ": " << error.what();
    }
    FWeston->UseInThisProcess();
}

void TWestonSeatEnvironment::TearDown()
{
    // The windows and the connection go while weston can still answer.
    if (Application)
        Application->DestroyComponents();
    CloseWindowSystem();
    FWeston.reset();
    FXvfb.TearDown();
}

TWestonServer* TWestonSeatEnvironment::Weston() { return FWeston.get(); }

std::optional<TPoint> TWestonSeatEnvironment::ClientOriginOnOutput(HWND window)
{
    TWaylandWindowSystem* system = WaylandWindowSystem();
    if (!system || !FWeston)
        return std::nullopt;
    // Every request of ours carried out, so the scene graph is current.
    wl_display_roundtrip(system->WlDisplay());
    TWaylandWindow* record = WaylandWindowOf(window);
    TWaylandWindow* topLevel = system->TopLevelOf(record);
    if (!topLevel || !topLevel->Surface)
        return std::nullopt;
    // Surface ids are unique only within one client, hence the search among this process's views
    // alone.
    unsigned surfaceId = wl_proxy_get_id(reinterpret_cast<wl_proxy*>(topLevel->Surface));
    for (const TWestonView& view : FWeston->SceneGraph().ViewsOf(getpid()))
        if (view.SurfaceId == surfaceId && view.Role == "xdg_toplevel") {
            TPoint inTopLevel = system->ClientOriginOnTopLevel(record);
            return TPoint { view.Left + inTopLevel.X, view.Top + inTopLevel.Y };
        }
    return std::nullopt;
}
