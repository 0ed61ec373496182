// The connection to the compositor: the display named, the globals the
// backend needs bound, and what ends it.
#include "WaylandWindowSystem.h"

#include "CairoLibrary.h"
#include "LibdecorLibrary.h"
#include "WaylandGl.h"
#include "WaylandInput.h"

#include "Messages.h"
#include "WindowSystemBackends.h"

#include <viewporter-client-protocol.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Connects to the Wayland compositor, binds the protocol objects the backend uses and tears them
// down again. Both connecting functions go through Attempt, whose constructor call gathers the
// registry's globals in one roundtrip; Start then makes the wake pipe, checks the frame and
// drawing libraries and sets up input and GL. BindGlobal runs inside that first roundtrip and
// whenever a global is announced later, so it has to work both before and after input exists.
// Connection holds the system that got past Start's library checks, until its destructor clears
// it.
TWaylandWindowSystem* Connection = nullptr;

// The display libwayland connects to: $WAYLAND_DISPLAY, or its default.
std::string CompositorDisplayName()
{
    // An empty variable counts as unset, so messages then name wayland-0.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    static_cast<TWaylandWindowSystem*>(data)->BindGlobal(registry, name, interface, version);
}

// Removals are ignored, so a global that goes away keeps its bound object until the destructor.
void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener = { OnGlobal, OnGlobalRemoved };

enum class TOffer { Connected, Unreachable, NoXdgShell };

struct TAttempt {
    TOffer Offer = TOffer::Unreachable;
    std::unique_ptr<TWaylandWindowSystem> System;
};

// System is non-null on return exactly when Offer is Connected. An exception from Start passes
// through here, and unwinding destroys the system, which closes the connection and whatever Start
// had opened.
TAttempt Attempt()
{
    TAttempt attempt;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return attempt;
    attempt.System = std::make_unique<TWaylandWindowSystem>(display, CompositorDisplayName());
    if (!attempt.System->Answered())
        attempt.Offer = TOffer::Unreachable;
    else if (!attempt.System->OffersXdgShell())
        attempt.Offer = TOffer::NoXdgShell;
    else
        attempt.Offer = TOffer::Connected;
    if (attempt.Offer == TOffer::Connected)
        attempt.System->Start();
    else
        attempt.System.reset();
    return attempt;
}
}

std::unique_ptr<TWindowSystem> ConnectWaylandWindowSystem()
{
    TAttempt attempt = Attempt();
    if (attempt.Offer == TOffer::Unreachable)
        throw EWindowSystemError(LayerMessage(TMessageId::CannotConnectToCompositor, CompositorDisplayName()));
    if (attempt.Offer == TOffer::NoXdgShell)
        throw EWindowSystemError(LayerMessage(TMessageId::CompositorWithoutXdgShell, CompositorDisplayName()));
    // A member of a local is not moved implicitly on return, so the move has to be written out.
    return std::move(attempt.System);
}

// Returns null where the variable is unset or empty, where the compositor cannot be reached and
// where it lacks the xdg shell. What Start throws, such as for a missing library, still reaches
// the caller.
std::unique_ptr<TWindowSystem> ConnectWaylandWindowSystemIfOffered()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return nullptr;
    return std::move(Attempt().System);
}

TWaylandWindowSystem::TWaylandWindowSystem(wl_display* display, std::string displayName)
    : FDisplay(display)
    , FDisplayName(std::move(displayName))
{
    // The listener must be in place before the roundtrip, which dispatches the globals to
    // BindGlobal. A compositor lacking wl_compositor, wl_subcompositor or wl_shm therefore counts
    // as not having answered; the viewporter may be absent.
    FRegistry = wl_display_get_registry(FDisplay);
    wl_registry_add_listener(FRegistry, &RegistryListener, this);
    FAnswered = wl_display_roundtrip(FDisplay) >= 0 && FCompositor && FSubcompositor && FShm;
}

void TWaylandWindowSystem::Start()
{
    int wake[2] = { -1, -1 };
    // Without it a Wake could not end a wait: the compositor did answer,
    // so what failed is ours to name, with the system's reason.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw EWindowSystemError(LayerMessage(TMessageId::ConnectionSetUpFailed, FDisplayName,
            "making the pipe that wakes the event loop (pipe2)", std::strerror(errno)));
    // Kept in the members before the checks that can throw, so the destructor closes both ends.
    FWakeReadFd = wake[0];
    FWakeWriteFd = wake[1];
    // Without them no window could be shown or drawn: the program would run
    // with nothing on the screen. Said now, as a display that cannot be reached is.
    if (!LibdecorLibrary())
        throw EWindowSystemError(LayerMessage(TMessageId::FrameLibraryMissing, LibdecorLibraryFailure()));
    if (!CairoLibrary())
        throw EWindowSystemError(LayerMessage(TMessageId::DrawingLibraryMissing, CairoLibraryFailure()));
    Connection = this;
    FInput = std::make_unique<TWaylandInput>(*this);
    // The seat was offered before input was there to take it.
    for (const TGlobal& seat : FSeats)
        FInput->BindSeat(FRegistry, seat.Name, seat.Version);
    // The outputs' scales arrive after their binding.
    if (!FOutputs.empty() && wl_display_roundtrip(FDisplay) < 0)
        ConnectionLost();
    // A scale of 2 gives 192 pixels per inch; a scale of 6 would give 576 and is held to 480. It
    // is computed after the roundtrip because that is what brings the scales.
    FPixelsPerInch = std::clamp(96 * FScale, 48, 480);
    FGlBackend = NewWaylandGl(*this);
    SetGl(FGlBackend.get());
}

TWaylandWindowSystem::~TWaylandWindowSystem()
{
    // Starts again from the first record after each DestroyWindow, so no iterator is held across
    // the erasing. The loop ends only because DestroyWindow takes records out of FWindows.
    while (!FWindows.empty()) {
        TWaylandWindow* any = FWindows.begin()->second.get();
        DestroyWindow(HandleOf(TopLevelOf(any)));
    }
    // GL, input and frames go while the display is still connected, and the bound globals after
    // them: a Wayland object cannot be destroyed once its display is disconnected.
    FGlBackend.reset();
    FInput.reset();
    CloseFrames();
    for (wl_output* output : FOutputs)
        wl_output_destroy(output);
    if (FViewporter)
        wp_viewporter_destroy(FViewporter);
    if (FShm)
        wl_shm_destroy(FShm);
    if (FSubcompositor)
        wl_subcompositor_destroy(FSubcompositor);
    if (FCompositor)
        wl_compositor_destroy(FCompositor);
    wl_registry_destroy(FRegistry);
    wl_display_disconnect(FDisplay);
    for (int fd : { FWakeReadFd, FWakeWriteFd })
        if (fd >= 0)
            close(fd);
    if (Connection == this)
        Connection = nullptr;
}

namespace {
void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void OnOutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OnOutputDone(void*, wl_output*) {}
// Keeps the largest factor heard, so outputs of scale 1 and 2 leave 2 whichever comes first, and
// the value never falls. The data pointer is the system's FScale.
void OnOutputScale(void* data, wl_output*, int32_t factor)
{
    int& scale = *static_cast<int*>(data);
    scale = std::max(scale, static_cast<int>(factor));
}
void OnOutputText(void*, wl_output*, const char*) {}
// Even the events of no interest have a handler, since libwayland aborts on an event whose
// listener entry is null.
const wl_output_listener OutputListener = { OnOutputGeometry, OnOutputMode, OnOutputDone, OnOutputScale, OnOutputText, OnOutputText };
}

void TWaylandWindowSystem::BindGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    // Binds at the lower of the offered version and the highest one handled here: wl_compositor
    // offered at 6 is bound at 4, offered at 3 it stays 3. Asking for more than was offered is a
    // protocol error.
    auto bind = [&](const wl_interface& wanted, std::uint32_t highest) {
        return wl_registry_bind(registry, name, &wanted, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !FCompositor)
        FCompositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !FSubcompositor)
        FSubcompositor = static_cast<wl_subcompositor*>(bind(wl_subcompositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !FShm)
        FShm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !FViewporter)
        FViewporter = static_cast<wp_viewporter*>(bind(wp_viewporter_interface, 1));
    else if (std::strcmp(interface, "xdg_wm_base") == 0)
        FXdgShellOffered = true; // libdecor binds it for itself
    else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2 && !FInput) {
        // Read once, at connection: outputs that come later change nothing.
        auto* output = static_cast<wl_output*>(bind(wl_output_interface, 2));
        wl_output_add_listener(output, &OutputListener, &FScale);
        FOutputs.push_back(output);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        // Seats announced before Start made FInput wait in FSeats, and Start binds them; later
        // ones go straight to input. The count covers both.
        ++FSeatsOffered;
        if (FInput)
            FInput->BindSeat(registry, name, version);
        else
            FSeats.push_back(TGlobal { name, version });
    }
}

TWaylandWindowSystem* WaylandWindowSystem() { return Connection; }
