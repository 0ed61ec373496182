// The cursor table on Wayland: the cursor theme's images (XCURSOR_THEME and
// XCURSOR_SIZE, or the default theme at 24 pixels), set on the pointer with
// the serial of its last enter, so a change shows at once under a pointer
// resting on the window; crNone sets no surface at all, and the compositor
// draws no pointer.
#include "WaylandInput.h"

#include "WaylandWindowSystem.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdlib>
#include <limits>
#include <string>

namespace {
struct TCursorNames {
    TCursor Id;
    // The X cursor font's name, which themes keep, then the newer name.
    const char* Names[2];
};

constexpr TCursorNames CursorNames[] = {
    { crArrow, { "left_ptr", "default" } },
    { crCross, { "crosshair", "cross" } },
    { crIBeam, { "xterm", "text" } },
    { crSizeNESW, { "bottom_left_corner", "nesw-resize" } },
    { crSizeNS, { "sb_v_double_arrow", "ns-resize" } },
    { crSizeNWSE, { "bottom_right_corner", "nwse-resize" } },
    { crSizeWE, { "sb_h_double_arrow", "ew-resize" } },
    { crUpArrow, { "sb_up_arrow", "up-arrow" } },
    { crHourGlass, { "watch", "wait" } },
    { crNo, { "X_cursor", "not-allowed" } },
    { crHandPoint, { "hand2", "pointer" } },
};

constexpr int DefaultCursorSize = 24;

const TCursorNames* NamesOf(TCursor cursor)
{
    for (const TCursorNames& names : CursorNames)
        if (names.Id == cursor)
            return &names;
    return nullptr;
}

// What the window shows: its own cursor, or where it has none (crDefault,
// or an id without a shape) the nearest window's it sits in; the arrow at
// the top.
TCursor ShownCursorOf(const TWaylandWindow* window)
{
    for (; window; window = window->Parent)
        if (window->Cursor == crNone || NamesOf(window->Cursor))
            return window->Cursor;
    return crArrow;
}

int CursorSizeAsked()
{
    const char* size = std::getenv("XCURSOR_SIZE");
    if (!size || !*size)
        return DefaultCursorSize;
    char* end = nullptr;
    long asked = std::strtol(size, &end, 10);
    return *end == '\0' && asked > 0 && asked <= 512 ? static_cast<int>(asked) : DefaultCursorSize;
}
}

bool TWaylandInput::LoadCursorTheme()
{
    if (FCursorThemeTried)
        return FCursorTheme != nullptr;
    FCursorThemeTried = true;
    const char* theme = std::getenv("XCURSOR_THEME");
    // The images are made for the buffer scale the windows have.
    FCursorTheme = wl_cursor_theme_load(theme && *theme ? theme : nullptr, CursorSizeAsked() * FSystem.Scale(), FSystem.Shm());
    if (!FCursorTheme)
        return false;
    FCursorSurface = wl_compositor_create_surface(FSystem.Compositor());
    wl_surface_set_buffer_scale(FCursorSurface, FSystem.Scale());
    return true;
}

void TWaylandInput::StopCursors()
{
    if (FCursorSurface)
        wl_surface_destroy(FCursorSurface);
    if (FCursorTheme)
        wl_cursor_theme_destroy(FCursorTheme);
    FCursorSurface = nullptr;
    FCursorTheme = nullptr;
}

void TWaylandInput::SetCursor(TWaylandWindow* window, TCursor cursor)
{
    window->Cursor = cursor;
    if (IsWithin(FPointerWindow, window))
        ShowCursorOfPointerWindow();
}

void TWaylandInput::ShowCursorOfPointerWindow()
{
    if (!FPointer || !FPointerWindow)
        return;
    TCursor cursor = ShownCursorOf(FPointerWindow);
    if (cursor == crNone) {
        wl_pointer_set_cursor(FPointer, FEnterSerial, nullptr, 0, 0);
        return;
    }
    if (!LoadCursorTheme())
        return; // the compositor's own pointer stays
    wl_cursor* shape = nullptr;
    for (const char* name : NamesOf(cursor)->Names)
        if (!shape)
            shape = wl_cursor_theme_get_cursor(FCursorTheme, name);
    if (!shape && cursor != crArrow)
        shape = wl_cursor_theme_get_cursor(FCursorTheme, "left_ptr");
    if (!shape || shape->image_count == 0)
        return;
    // The first image of an animated one (the watch): the pointer stays still.
    wl_cursor_image* image = shape->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer)
        return;
    int scale = FSystem.Scale();
    wl_pointer_set_cursor(FPointer, FEnterSerial, FCursorSurface, static_cast<std::int32_t>(image->hotspot_x) / scale,
        static_cast<std::int32_t>(image->hotspot_y) / scale);
    wl_surface_attach(FCursorSurface, buffer, 0, 0);
    wl_surface_damage(FCursorSurface, 0, 0, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
    wl_surface_commit(FCursorSurface);
}
