// cairo, with the fontconfig and FreeType it loads, opened when a Wayland
// connection is made rather than at start-up: a program on X11 never loads
// it.
#pragma once

#include <string>

#include <cairo/cairo-ft.h>
#include <cairo/cairo.h>
#include <fontconfig/fontconfig.h>

// The one list of names behind both the table's members and their lookup. TCairoLibrary expands it
// into a pointer for each name, and CairoLibrary.cpp expands it into pairs of the name as a string
// and the address of the member to fill. A call added here is therefore declared and looked up
// together, and the two cannot drift apart. A name must be spelled exactly as the library exports
// it and be declared by one of the headers included above, or the member's type cannot be formed.
// The order matters to neither use. Each line but the last needs its trailing backslash.
#define CAIRO_LIBRARY_CALLS(X)                                                                \
    X(cairo_image_surface_create)                                                             \
    X(cairo_image_surface_get_data)                                                           \
    X(cairo_image_surface_get_stride)                                                         \
    X(cairo_surface_flush)                                                                    \
    X(cairo_surface_status)                                                                   \
    X(cairo_surface_destroy)                                                                  \
    X(cairo_create)                                                                           \
    X(cairo_destroy)                                                                          \
    X(cairo_save)                                                                             \
    X(cairo_restore)                                                                          \
    X(cairo_set_source_rgb)                                                                   \
    X(cairo_set_operator)                                                                     \
    X(cairo_set_antialias)                                                                    \
    X(cairo_set_line_width)                                                                   \
    X(cairo_set_line_cap)                                                                     \
    X(cairo_set_dash)                                                                         \
    X(cairo_rectangle)                                                                        \
    X(cairo_fill)                                                                             \
    X(cairo_paint)                                                                            \
    X(cairo_move_to)                                                                          \
    X(cairo_line_to)                                                                          \
    X(cairo_stroke)                                                                           \
    X(cairo_set_scaled_font)                                                                  \
    X(cairo_show_text)                                                                        \
    X(cairo_font_options_create)                                                              \
    X(cairo_font_options_destroy)                                                             \
    X(cairo_font_options_set_hint_metrics)                                                    \
    X(cairo_font_options_set_antialias)                                                       \
    X(cairo_matrix_init_identity)                                                             \
    X(cairo_matrix_init_scale)                                                                \
    X(cairo_ft_font_face_create_for_pattern)                                                  \
    X(cairo_ft_font_options_substitute)                                                       \
    X(cairo_font_face_destroy)                                                                \
    X(cairo_scaled_font_create)                                                               \
    X(cairo_scaled_font_status)                                                               \
    X(cairo_scaled_font_extents)                                                              \
    X(cairo_scaled_font_text_extents)                                                         \
    X(FcPatternCreate)                                                                        \
    X(FcPatternDestroy)                                                                       \
    X(FcPatternAddString)                                                                     \
    X(FcPatternAddDouble)                                                                     \
    X(FcPatternAddInteger)                                                                    \
    X(FcConfigSubstitute)                                                                     \
    X(FcDefaultSubstitute)                                                                    \
    X(FcFontMatch)

// The calls, by their own names.
struct TCairoLibrary {
// The type is taken from the library's own declaration, so a call through the table is checked
// like a direct one: cairo_destroy becomes a void (*)(cairo_t*) member called cairo_destroy. The
// :: is needed because the member has the same name as the function. An operand of decltype is not
// evaluated, so naming the function here makes no link-time reference to the library, which is
// what lets it be opened on demand.
#define CAIRO_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
    // No semicolon follows, since each expansion brings its own. The pointers start null and can
    // be called only after the lookup has filled them, so take the table from CairoLibrary()
    // rather than making one.
    CAIRO_LIBRARY_CALLS(CAIRO_LIBRARY_MEMBER)
#undef CAIRO_LIBRARY_MEMBER
};

// The calls, the library opened on the first call; null when it cannot be
// opened (the connection refuses to start then, saying why).
const TCairoLibrary* CairoLibrary();
// Why it could not be opened; empty when it was.
const std::string& CairoLibraryFailure();

// Paints what follows in the colour (0xRRGGBB).
inline void SetSourceRgb(const TCairoLibrary& cairo, cairo_t* cr, unsigned color)
{
    // Each byte is shifted down, masked and scaled to cairo's range of 0 to 1: 0xFF8000 gives 255,
    // 128 and 0, so 1.0, about 0.502 and 0.0. Dividing by 255.0 rather than 255 matters, as
    // whole-number division would turn every value below 255 into 0. Bits above the low 24 are
    // masked away, so they give no transparency. The source stays set on the context until another
    // replaces it or a cairo_restore brings back an earlier one.
    cairo.cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
}
