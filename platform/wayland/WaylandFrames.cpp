// Top-level windows: an xdg_toplevel with libdecor's frame round the
// window's surface, made when the window is shown and dropped when it is
// hidden. The compositor places the window (its position can be neither
// set nor read) and may size it; the frame's close button asks to close.
#include "WaylandWindowSystem.h"

#include "LibdecorLibrary.h"
#include "Messages.h"
#include "WaylandInput.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <link.h>

namespace {
void OnFramesError(libdecor*, libdecor_error, const char* message)
{
    if (TWaylandWindowSystem* system = WaylandWindowSystem())
        system->FramesFailed(message);
}

libdecor_interface FramesListener = { OnFramesError, {}, {}, {}, {}, {}, {}, {}, {}, {}, {} };

void OnFrameDismissPopup(libdecor_frame*, const char*, void*) {}

void OnFrameConfigure(libdecor_frame*, libdecor_configuration* configuration, void* window)
{
    WaylandWindowSystem()->FrameConfigured(static_cast<TWaylandWindow*>(window), configuration);
}

void OnFrameClose(libdecor_frame*, void* window)
{
    WaylandWindowSystem()->FrameCloseRequested(static_cast<TWaylandWindow*>(window));
}

void OnFrameCommit(libdecor_frame*, void* window)
{
    WaylandWindowSystem()->FrameCommitAsked(static_cast<TWaylandWindow*>(window));
}

// The frame's extent is known once its first state is committed, in answer
// to its first configure: a frame made for that on a surface of its own,
// never given a buffer (so never shown), tells how far the title bar
// reaches above the content (24 with libdecor's cairo plugin, 0 without a
// decorating plugin). One round trip, when the first top-level window is made.
struct TTitleBarProbe {
    const TLibdecorLibrary* Decor = nullptr;
    bool Configured = false;
    int Height = 0;
};

void OnProbeConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data)
{
    auto& probe = *static_cast<TTitleBarProbe*>(data);
    libdecor_state* state = probe.Decor->libdecor_state_new(64, 64);
    probe.Decor->libdecor_frame_commit(frame, state, configuration);
    probe.Decor->libdecor_state_free(state);
    int x = 0;
    int y = 0;
    probe.Decor->libdecor_frame_translate_coordinate(frame, 0, 0, &x, &y);
    probe.Height = std::max(0, y);
    probe.Configured = true;
}

void OnProbeClose(libdecor_frame*, void*) {}
void OnProbeCommit(libdecor_frame*, void*) {}

libdecor_frame_interface ProbeListener = { OnProbeConfigure, OnProbeClose, OnProbeCommit, OnFrameDismissPopup, {}, {}, {}, {}, {},
    {}, {}, {}, {}, {} };

// Whether libdecor loaded a plugin that draws frames: without one it falls
// back on none, whose frames must not be asked their extent (libdecor 0.1
// calls the plugin's missing border query and crashes).
bool DecoratingPluginLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/libdecor/plugins-"))
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

int MeasureTitleBar(const TLibdecorLibrary& decor, libdecor* frames, wl_display* display, wl_compositor* compositor)
{
    if (!DecoratingPluginLoaded())
        return 0;
    TTitleBarProbe probe;
    probe.Decor = &decor;
    wl_surface* surface = wl_compositor_create_surface(compositor);
    if (libdecor_frame* frame = decor.libdecor_decorate(frames, surface, &ProbeListener, &probe)) {
        decor.libdecor_frame_map(frame);
        for (int trip = 0; trip < 3 && !probe.Configured; ++trip)
            if (wl_display_roundtrip(display) < 0)
                break;
        decor.libdecor_frame_unref(frame);
    }
    wl_surface_destroy(surface);
    return probe.Height;
}

libdecor_frame_interface FrameListener = { OnFrameConfigure, OnFrameClose, OnFrameCommit, OnFrameDismissPopup, {}, {}, {}, {}, {},
    {}, {}, {}, {}, {} };
}

bool TWaylandWindowSystem::OpenFrames()
{
    if (FFramesTried)
        return FFrames != nullptr;
    FFramesTried = true;
    const TLibdecorLibrary* decor = LibdecorLibrary();
    if (!decor)
        return false;
    FFrames = decor->libdecor_new(FDisplay, &FramesListener);
    if (!FFrames)
        return false;
    FTitleBarHeight = MeasureTitleBar(*decor, FFrames, FDisplay, FCompositor) * FScale;
    return true;
}

void TWaylandWindowSystem::CloseFrames()
{
    if (FFrames)
        LibdecorLibrary()->libdecor_unref(FFrames);
    FFrames = nullptr;
}

void TWaylandWindowSystem::ShowTopLevel(TWaylandWindow* window)
{
    if (window->Frame || !OpenFrames())
        return;
    const TLibdecorLibrary* decor = LibdecorLibrary();
    window->Frame = decor->libdecor_decorate(FFrames, window->Surface, &FrameListener, window);
    if (!window->Frame)
        return;
    decor->libdecor_frame_set_title(window->Frame, window->Title.c_str());
    decor->libdecor_frame_set_app_id(window->Frame, ProgramName().c_str());
    if (window->Owner && window->Owner->Frame)
        decor->libdecor_frame_set_parent(window->Frame, window->Owner->Frame);
    decor->libdecor_frame_map(window->Frame);
}

void TWaylandWindowSystem::HideTopLevel(TWaylandWindow* window)
{
    if (window->FrameCallback) {
        wl_callback_destroy(window->FrameCallback);
        window->FrameCallback = nullptr;
    }
    // Unmapped before its role goes: a surface with a buffer cannot be
    // given the new frame it gets when shown again.
    wl_surface_attach(window->Surface, nullptr, 0, 0);
    wl_surface_commit(window->Surface);
    if (window->Frame)
        LibdecorLibrary()->libdecor_frame_unref(window->Frame);
    window->Frame = nullptr;
    window->Configured = false;
    window->Mapped = false;
    window->Stalled = false;
}

void TWaylandWindowSystem::CommitContentSize(TWaylandWindow* window, libdecor_configuration* configuration)
{
    const TLibdecorLibrary* decor = LibdecorLibrary();
    TSize client = ClientSizeOf(window);
    libdecor_state* state = decor->libdecor_state_new(std::max(1, client.Width / FScale), std::max(1, client.Height / FScale));
    decor->libdecor_frame_commit(window->Frame, state, configuration);
    decor->libdecor_state_free(state);
}

void TWaylandWindowSystem::FrameConfigured(TWaylandWindow* window, libdecor_configuration* configuration)
{
    if (!IsLive(window) || !window->Frame)
        return;
    TSize before = ClientSizeOf(window);
    int width = 0;
    int height = 0;
    // A size of the compositor's (the user's resize); none for a window it
    // leaves to us.
    bool sized = LibdecorLibrary()->libdecor_configuration_get_content_size(configuration, window->Frame, &width, &height)
        && width > 0 && height > 0;
    if (sized) {
        window->Width = SaturatedInt(std::int64_t { width } * FScale);
        window->Height = SaturatedSum(SaturatedInt(std::int64_t { height } * FScale), FTitleBarHeight);
    }
    CommitContentSize(window, configuration);
    bool first = !window->Configured;
    window->Configured = true;
    MarkDirty(window);
    TSize after = ClientSizeOf(window);
    if (after != before) {
        int left = window->Left;
        int top = window->Top;
        int outerWidth = window->Width;
        int outerHeight = window->Height;
        Enqueue(TEventKind::Own, window, [=](IWindowEventSink& sink) { sink.WindowConfigured(left, top, outerWidth, outerHeight); });
        ClientSizeChanged(window, before);
    }
    if (first)
        QueuePaintsOfViewable(window);
}

void TWaylandWindowSystem::FrameCloseRequested(TWaylandWindow* window)
{
    if (IsLive(window))
        Enqueue(TEventKind::UserInput, window, [](IWindowEventSink& sink) { sink.WindowCloseRequested(); });
}

void TWaylandWindowSystem::FrameCommitAsked(TWaylandWindow* window)
{
    if (IsLive(window))
        MarkDirty(window);
}

void TWaylandWindowSystem::FramesFailed(const char* message) { ConnectionLostBecause(message ? message : "libdecor failed"); }
