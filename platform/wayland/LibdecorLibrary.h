// libdecor, which draws a top-level window's frame (its cairo plugin: a
// title bar with the buttons, a shadow round it) and speaks xdg-shell for
// it, opened when a Wayland connection is made: an X11 program never loads
// it.
#pragma once

#include <string>

#include <libdecor.h>

#define LIBDECOR_LIBRARY_CALLS(X)                                                             \
    X(libdecor_new)                                                                           \
    X(libdecor_unref)                                                                         \
    X(libdecor_decorate)                                                                      \
    X(libdecor_frame_unref)                                                                   \
    X(libdecor_frame_set_title)                                                               \
    X(libdecor_frame_set_app_id)                                                              \
    X(libdecor_frame_set_parent)                                                              \
    X(libdecor_frame_set_capabilities)                                                        \
    X(libdecor_frame_unset_capabilities)                                                      \
    X(libdecor_frame_set_min_content_size)                                                    \
    X(libdecor_frame_translate_coordinate)                                                    \
    X(libdecor_frame_commit)                                                                  \
    X(libdecor_frame_map)                                                                     \
    X(libdecor_state_new)                                                                     \
    X(libdecor_state_free)                                                                    \
    X(libdecor_configuration_get_content_size)

// The calls, by their own names.
struct TLibdecorLibrary {
#define LIBDECOR_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
    LIBDECOR_LIBRARY_CALLS(LIBDECOR_LIBRARY_MEMBER)
#undef LIBDECOR_LIBRARY_MEMBER
};

// The calls, the library opened on the first call; null when it cannot be
// opened (the connection refuses to start then, saying why).
const TLibdecorLibrary* LibdecorLibrary();
// Why it could not be opened; empty when it was.
const std::string& LibdecorLibraryFailure();
