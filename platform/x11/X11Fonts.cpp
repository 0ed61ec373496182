// Fonts and text through Xft and fontconfig, opened at the first font.
#include "X11WindowSystem.h"

#include "BackendFontRecords.h"
#include "FontPattern.h"
#include "XftLibrary.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <vector>

struct TBackendFont {
    TFontRequest Request;
    Display* OpenOn = nullptr;
    XftFont* Face = nullptr;
    std::string Family;
};

namespace {
// The records live as long as the process: controls keep the pointers, and a
// record only reopens its face when a new connection needs it. Held through
// a pointer so no destructor order at exit can pull it from under
// CloseWindowSystem.
std::vector<std::unique_ptr<TBackendFont>>& FontRecords()
{
    static auto* records = new std::vector<std::unique_ptr<TBackendFont>>();
    return *records;
}

void OpenFace(TBackendFont& font, Display* display, int screen)
{
    const TXftLibrary* xft = XftLibrary();
    if (!xft)
        return;
    FcPattern* pattern = FontPatternOf(*xft, font.Request);
    // On a screen of colormap cells (8-bit PseudoColor) the render
    // extension's glyphs come out as solid blocks: plain glyphs drawn
    // through the core protocol there.
    if (DefaultVisual(display, screen)->c_class != TrueColor) {
        xft->FcPatternAddBool(pattern, FC_ANTIALIAS, FcFalse);
        xft->FcPatternAddBool(pattern, XFT_RENDER, FcFalse);
    }
    // Render's record of the connection is made before Xft's, whose first
    // use would make it after its own: the close runs the newest record's
    // hook first, and Xft's frees the glyphs of its cached fonts through
    // Render. The other way round Render has forgotten the connection by
    // then, records it again, and that record outlives the close: the next
    // connection allocated at the same address is taken for it, and its
    // requests go out with the old record's answers. Cheap once made.
    int renderEvents = 0;
    int renderErrors = 0;
    xft->XRenderQueryExtension(display, &renderEvents, &renderErrors);
    FcResult result = FcResultNoMatch;
    FcPattern* match = xft->XftFontMatch(display, screen, pattern, &result);
    xft->FcPatternDestroy(pattern);
    font.Face = match ? xft->XftFontOpenPattern(display, match) : nullptr;
    if (!font.Face) {
        if (match)
            xft->FcPatternDestroy(match);
        return;
    }
    font.OpenOn = display;
    FcChar8* family = nullptr;
    if (xft->FcPatternGetString(font.Face->pattern, FC_FAMILY, 0, &family) == FcResultMatch && family)
        font.Family = reinterpret_cast<const char*>(family);
}

XftFont* FaceOf(TBackendFont* font)
{
    if (!font || !X11Connected())
        return nullptr;
    if (!font->Face || font->OpenOn != X11Display())
        OpenFace(*font, X11Display(), X11Screen());
    return font->Face;
}
}

void X11CloseFonts(Display* display)
{
    // A face is only ever opened through the library.
    for (auto& font : FontRecords())
        if (font->Face && font->OpenOn == display) {
            XftLibrary()->XftFontClose(display, font->Face);
            font->Face = nullptr;
            font->OpenOn = nullptr;
        }
}

std::string X11FontFamily(TBackendFont* font)
{
    FaceOf(font);
    return font ? font->Family : std::string();
}

namespace {
// Only called with a face open, so with the library loaded.
XftDraw* XftDrawOf(TBackendWindow& window)
{
    if (!window.XftDrawable) {
        Display* display = X11Display();
        Colormap colormap = window.XColormap ? window.XColormap : DefaultColormap(display, X11Screen());
        window.XftDrawable = XftLibrary()->XftDrawCreate(display, window.XWindow, window.XVisual, colormap);
    }
    return static_cast<XftDraw*>(window.XftDrawable);
}
}

void X11DropXftDrawable(TBackendWindow& window)
{
    if (window.XftDrawable) {
        XftLibrary()->XftDrawDestroy(static_cast<XftDraw*>(window.XftDrawable));
        window.XftDrawable = nullptr;
    }
}

TBackendFont* TX11WindowSystem::OpenFont(const TFontRequest& request)
{
    TBackendFont* font = FontRecordFor(FontRecords(), request);
    FaceOf(font);
    return font;
}

TTextMetrics TX11WindowSystem::MeasureText(TBackendFont* font, const std::string& text)
{
    TTextMetrics metrics;
    XftFont* face = FaceOf(font);
    if (!face)
        return metrics;
    metrics.Ascent = face->ascent;
    metrics.Descent = face->descent;
    if (!text.empty()) {
        XGlyphInfo extents {};
        XftLibrary()->XftTextExtentsUtf8(FDisplay, face, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
            &extents);
        metrics.Width = extents.xOff;
    }
    return metrics;
}

void TX11WindowSystem::DrawTextLine(HWND window, int x, int y, const std::string& text, TBackendFont* font, TRgb color)
{
    if (!window || !window->XWindow || text.empty())
        return;
    XftFont* face = FaceOf(font);
    if (!face)
        return;
    XftDraw* draw = XftDrawOf(*window);
    if (!draw)
        return;
    XftColor ink {};
    ink.pixel = PixelOf(*window, color);
    ink.color.red = static_cast<unsigned short>(((color >> 16) & 0xFF) * 257);
    ink.color.green = static_cast<unsigned short>(((color >> 8) & 0xFF) * 257);
    ink.color.blue = static_cast<unsigned short>((color & 0xFF) * 257);
    ink.color.alpha = 0xFFFF;
    x = X11Position(x);
    y = X11Position(y);
    int baseline = y + face->ascent;
    XftLibrary()->XftDrawStringUtf8(draw, &ink, face, x, baseline, reinterpret_cast<const FcChar8*>(text.data()),
        static_cast<int>(text.size()));
    if (!font->Request.Underline && !font->Request.StrikeOut)
        return;
    TTextDecorations lines = TextDecorationsOf(font->Request, face->ascent, face->descent, x, baseline, MeasureText(font, text).Width);
    FillRect(window, lines.Underline, color);
    FillRect(window, lines.StrikeOut, color);
}
