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
#include <utility>
#include <vector>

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

// How far libdecor's cairo plugin draws its title bar above the content,
// in surface units: the client area a form has before its first configure,
// when the layout is made. What the form's own frame says at that configure
// corrects it (another plugin's title bar may differ).
constexpr int CairoPluginTitleBarHeight = 24;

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
    // Without a decorating plugin there is no title bar, and its frames
    // must not be asked their extent.
    FTitleBarKnown = !DecoratingPluginLoaded();
    FTitleBarHeight = FTitleBarKnown ? 0 : CairoPluginTitleBarHeight * FScale;
    return true;
}

void TWaylandWindowSystem::CloseFrames()
{
    if (!FFrames)
        return;
    // The plugin binds its globals when the compositor answers the sync it
    // sent from libdecor_new, and its release destroys them unchecked: with
    // no frame configured yet (a program ending before its first form was
    // shown) that answer may not have been read.
    if (!FTitleBarKnown)
        wl_display_roundtrip(FDisplay);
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
    if (!FTitleBarKnown)
        LearnTitleBarHeight(window);
    bool first = !window->Configured;
    window->Configured = true;
    MarkDirty(window);
    TSize after = ClientSizeOf(window);
    if (after != before) {
        QueueConfigured(window);
        ClientSizeChanged(window, before);
    }
    if (first)
        QueuePaintsOfViewable(window);
}

void TWaylandWindowSystem::LearnTitleBarHeight(TWaylandWindow* configured)
{
    FTitleBarKnown = true;
    int x = 0;
    int y = 0;
    LibdecorLibrary()->libdecor_frame_translate_coordinate(configured->Frame, 0, 0, &x, &y);
    int height = SaturatedInt(std::int64_t { std::max(0, y) } * FScale);
    if (height == FTitleBarHeight)
        return;
    // Every top-level window's client area was reckoned with the plugin's
    // usual title bar: the configured one commits its content again, at the
    // size it now has, and the others are told of their new client size.
    std::vector<std::pair<TWaylandWindow*, TSize>> others;
    for (const auto& [key, record] : FWindows)
        if (record->TopLevel() && record.get() != configured)
            others.emplace_back(record.get(), ClientSizeOf(record.get()));
    FTitleBarHeight = height;
    CommitContentSize(configured, nullptr);
    for (const auto& [window, before] : others) {
        QueueConfigured(window);
        ClientSizeChanged(window, before);
    }
}

void TWaylandWindowSystem::QueueConfigured(TWaylandWindow* window)
{
    int left = window->Left;
    int top = window->Top;
    int width = window->Width;
    int height = window->Height;
    Enqueue(TEventKind::Own, window, [=](IWindowEventSink& sink) { sink.WindowConfigured(left, top, width, height); });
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
