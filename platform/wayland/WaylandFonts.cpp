// Fonts and text through cairo with fontconfig and FreeType: the face
// fontconfig matches for the request, as the X11 backend's Xft does, with
// hinted metrics so what MeasureText gives is what is drawn.
#include "WaylandWindowSystem.h"

#include "BackendFontRecords.h"
#include "CairoLibrary.h"
#include "FontPattern.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {
// Opens fonts through fontconfig and cairo, measures text and draws it on a window's image. A font
// handle is the address of a record here, and OpenedFont turns it back into the record, opening
// the face on first use. Opening is tried once per record: after a failure Face stays null, so
// measuring returns default metrics and drawing does nothing. MeasureText and DrawTextLine share
// the record's face, ascent and advance, which keeps measured and drawn text in step.
struct TWaylandFont {
    TFontRequest Request;
    bool Tried = false;
    cairo_scaled_font_t* Face = nullptr;
    int Ascent = 0;
    int Descent = 0;
};

// The records live as long as the process (the boundary's promise), and
// their faces with them: cairo's fonts depend on no connection.
std::vector<std::unique_ptr<TWaylandFont>>& FontRecords()
{
    // Allocated and never freed, so no destructor runs at exit. The records sit behind unique_ptr
    // because handles are their addresses, which must hold when the vector grows.
    static auto* records = new std::vector<std::unique_ptr<TWaylandFont>>();
    return *records;
}

TBackendFont* HandleOf(TWaylandFont* font) { return reinterpret_cast<TBackendFont*>(font); }

// A handle is only looked behind once it is known to be one of ours.
TWaylandFont* FontOf(TBackendFont* handle)
{
    for (const auto& font : FontRecords())
        if (HandleOf(font.get()) == handle)
            return font.get();
    // A null or unknown handle ends here without having been dereferenced.
    return nullptr;
}

void OpenFace(TWaylandFont& font)
{
    // Set before anything can fail, so a font that cannot be opened is not matched again at each
    // use.
    font.Tried = true;
    const TCairoLibrary* cairo = CairoLibrary();
    if (!cairo)
        return;
    cairo_font_options_t* options = cairo->cairo_font_options_create();
    cairo->cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    FcPattern* pattern = FontPatternOf(*cairo, font.Request);
    // The order matters: the user's configuration goes first, cairo's options next, and
    // fontconfig's defaults last, filling what is still unset. FcFontMatch expects a pattern
    // prepared this way.
    cairo->FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    cairo->cairo_ft_font_options_substitute(options, pattern);
    cairo->FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = cairo->FcFontMatch(nullptr, pattern, &result);
    cairo->FcPatternDestroy(pattern);
    if (match) {
        cairo_font_face_t* face = cairo->cairo_ft_font_face_create_for_pattern(match);
        cairo->FcPatternDestroy(match);
        cairo_matrix_t size {};
        cairo_matrix_t identity {};
        // A height of zero or less becomes 1, since a zero scale makes a matrix cairo cannot
        // invert and the font would come back in error.
        double em = std::max(1, font.Request.PixelHeight);
        cairo->cairo_matrix_init_scale(&size, em, em);
        cairo->cairo_matrix_init_identity(&identity);
        cairo_scaled_font_t* scaled = cairo->cairo_scaled_font_create(face, &size, &identity, options);
        // The scaled font holds its own reference to the face, so this one can go.
        cairo->cairo_font_face_destroy(face);
        if (cairo->cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
            font.Face = scaled;
            cairo_font_extents_t extents {};
            cairo->cairo_scaled_font_extents(scaled, &extents);
            font.Ascent = static_cast<int>(std::lround(extents.ascent));
            font.Descent = static_cast<int>(std::lround(extents.descent));
        }
    }
    cairo->cairo_font_options_destroy(options);
}

TWaylandFont* OpenedFont(TBackendFont* handle)
{
    TWaylandFont* font = FontOf(handle);
    if (font && !font->Tried)
        OpenFace(*font);
    return font && font->Face ? font : nullptr;
}

// The distance the pen moves, not the inked width, so trailing spaces count. It is rounded once
// for the whole text: 40.6 gives 41. The font must have an open face.
int AdvanceOf(const TWaylandFont& font, const std::string& text)
{
    if (text.empty())
        return 0;
    cairo_text_extents_t extents {};
    CairoLibrary()->cairo_scaled_font_text_extents(font.Face, text.c_str(), &extents);
    return static_cast<int>(std::lround(extents.x_advance));
}
}

TBackendFont* TWaylandWindowSystem::OpenFont(const TFontRequest& request)
{
    // The handle is returned even when the face could not be opened.
    TWaylandFont* font = FontRecordFor(FontRecords(), request);
    OpenedFont(HandleOf(font));
    return HandleOf(font);
}

TTextMetrics TWaylandWindowSystem::MeasureText(TBackendFont* handle, const std::string& text)
{
    TTextMetrics metrics;
    const TWaylandFont* font = OpenedFont(handle);
    if (!font)
        return metrics;
    metrics.Ascent = font->Ascent;
    metrics.Descent = font->Descent;
    metrics.Width = AdvanceOf(*font, text);
    return metrics;
}

void TWaylandWindowSystem::DrawTextLine(HWND window, int x, int y, const std::string& text, TBackendFont* handle, TRgb color)
{
    TWaylandWindow* record = Find(window);
    const TWaylandFont* font = OpenedFont(handle);
    if (!record || !font || text.empty())
        return;
    cairo_t* cr = DrawingOn(record);
    if (!cr)
        return;
    const TCairoLibrary& cairo = *CairoLibrary();
    // The caller's y is the top of the line while cairo draws from the baseline: y 10 with an
    // ascent of 12 gives 22.
    int baseline = SaturatedSum(y, font->Ascent);
    cairo.cairo_save(cr);
    SetSourceRgb(cairo, cr, color);
    cairo.cairo_set_scaled_font(cr, font->Face);
    cairo.cairo_move_to(cr, x, baseline);
    cairo.cairo_show_text(cr, text.c_str());
    cairo.cairo_restore(cr);
    if (!font->Request.Underline && !font->Request.StrikeOut)
        return;
    // The lines span the same rounded advance that MeasureText reports. FillRect ignores a
    // rectangle without width or height.
    TTextDecorations lines = TextDecorationsOf(font->Request, font->Ascent, font->Descent, x, baseline, AdvanceOf(*font, text));
    FillRect(window, lines.Underline, color);
    FillRect(window, lines.StrikeOut, color);
}
