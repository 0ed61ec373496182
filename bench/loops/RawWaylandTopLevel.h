// The raw Wayland loop's top-level: the form's surface made a window, either
// through xdg-shell alone (no frame at all: the compositor draws none) or in
// libdecor's frame, with its title bar, as a program without a toolkit gets
// one on a compositor that leaves decorations to its clients.
#pragma once

#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <memory>
#include <stdexcept>

class TRawTopLevel {
public:
    virtual ~TRawTopLevel() = default;

protected:
    // Round trips until the compositor's first configure has been heard (a
    // few at most: it answers the first commit with it).
    void WaitUntilConfigured(wl_display* display)
    {
        for (int trip = 0; !FConfigured; ++trip)
            if (trip == 10 || wl_display_roundtrip(display) < 0)
                throw std::runtime_error("the Wayland compositor did not configure the top-level");
    }

    bool FConfigured = false;
};

// Makes `surface` a top-level titled `title` whose content is `width` by
// `height`, and returns once the compositor has configured it: the
// content's first buffer may be attached then. Throws std::runtime_error
// when it is not configured.
std::unique_ptr<TRawTopLevel> MakeRawTopLevel(
    wl_display* display, xdg_wm_base* shell, wl_surface* surface, int width, int height, const char* title);

// The loop's name for itself: what kind of top-level it has.
extern const char* const RawTopLevelKind;
