/*
 * Gives a raw loop's surface a top-level window framed by libdecor. The constructor makes the
 * context and the frame, maps it and waits for the first configure. libdecor then calls back
 * through the listener, with the object as user data, to have a size answered or the surface
 * committed.
 */
#include "RawWaylandTopLevel.h"

#include <libdecor.h>

#include <cstdio>
#include <stdexcept>

const char* const RawTopLevelKind = "raw wl_egl_window in a libdecor frame";

namespace {
void ReportError(libdecor*, libdecor_error, const char* message)
{
    std::fprintf(stderr, "libdecor: %s\n", message);
}
// Starting from a zeroed struct leaves every callback not set here null.
libdecor_interface DecorListener = [] {
    libdecor_interface listener {};
    listener.error = ReportError;
    return listener;
}();

class TLibdecorTopLevel final : public TRawTopLevel {
public:
    TLibdecorTopLevel(wl_display* display, wl_surface* surface, int width, int height, const char* title)
        : FSurface(surface)
        , FWidth(width)
        , FHeight(height)
    {
        FContext = libdecor_new(display, &DecorListener);
        // A missing context skips the decorating, so one check covers both failures.
        FFrame = FContext ? libdecor_decorate(FContext, surface, &FrameListener, this) : nullptr;
        if (!FFrame)
            throw std::runtime_error("libdecor cannot decorate the top-level");
        libdecor_frame_set_title(FFrame, title);
        // Mapping has to precede the wait, since it is what brings the configure.
        libdecor_frame_map(FFrame);
        WaitUntilConfigured(display);
    }
    ~TLibdecorTopLevel() override
    {
        // The frame goes before the context it was made in.
        libdecor_frame_unref(FFrame);
        libdecor_unref(FContext);
    }

private:
    // The size the compositor suggests is not taken: the form keeps its own, as the panel's does.
    static void Configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data)
    {
        auto* self = static_cast<TLibdecorTopLevel*>(data);
        libdecor_state* state = libdecor_state_new(self->FWidth, self->FHeight);
        // Passing the configuration along acknowledges it to the compositor, while the state
        // carries the fixed size. The flag is set after that, so the first configure is answered
        // before the constructor returns.
        libdecor_frame_commit(frame, state, configuration);
        libdecor_state_free(state);
        self->FConfigured = true;
    }
    static void IgnoreClose(libdecor_frame*, void*) { }
    static void CommitContent(libdecor_frame*, void* data) { wl_surface_commit(static_cast<TLibdecorTopLevel*>(data)->FSurface); }
    static void IgnorePopups(libdecor_frame*, const char*, void*) { }
    static inline libdecor_frame_interface FrameListener = [] {
        libdecor_frame_interface listener {};
        listener.configure = Configure;
        listener.close = IgnoreClose;
        listener.commit = CommitContent;
        listener.dismiss_popup = IgnorePopups;
        return listener;
    }();

    wl_surface* FSurface;
    int FWidth;
    int FHeight;
    libdecor* FContext = nullptr;
    libdecor_frame* FFrame = nullptr;
};
}

// libdecor makes the xdg_toplevel itself, so the xdg_wm_base goes unused.
std::unique_ptr<TRawTopLevel> MakeRawTopLevel(
    wl_display* display, xdg_wm_base*, wl_surface* surface, int width, int height, const char* title)
{
    return std::make_unique<TLibdecorTopLevel>(display, surface, width, height, title);
}
