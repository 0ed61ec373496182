// The fontconfig pattern a font request asks for, the same whichever
// backend draws the text (X11 through Xft, Wayland through cairo), so a
// layout's text has the same face and size on both. The calls come from
// the backend's table of the library it opened (anything with fontconfig's
// calls by their own names).
#pragma once

#include "WindowSystem.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>

template <class TFontconfigCalls>
FcPattern* FontPatternOf(const TFontconfigCalls& fc, const TFontRequest& request)
{
    FcPattern* pattern = fc.FcPatternCreate();
    // Requested name first, then the installed sans-serif font: layouts name
    // "MS Sans Serif", which Linux desktops do not have, and get the
    // desktop's sans-serif face instead.
    if (!request.Name.empty())
        fc.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.Name.c_str()));
    fc.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    fc.FcPatternAddDouble(pattern, FC_PIXEL_SIZE, std::max(1, request.PixelHeight));
    fc.FcPatternAddInteger(pattern, FC_WEIGHT, request.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.FcPatternAddInteger(pattern, FC_SLANT, request.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return pattern;
}

// The lines a font's underline and strike-out draw under and through a
// line of text, as filled rectangles: `baseline` is the text's baseline,
// `width` how far it advances. Empty rectangles for lines not asked for.
struct TTextDecorations {
    TRect Underline;
    TRect StrikeOut;
};

inline TTextDecorations TextDecorationsOf(const TFontRequest& request, int ascent, int descent, int x, int baseline, int width)
{
    TTextDecorations lines;
    int thickness = std::max(1, (ascent + descent) / 14);
    if (request.Underline)
        lines.Underline = TRect { x, baseline + 1, x + width, baseline + 1 + thickness };
    if (request.StrikeOut) {
        int middle = baseline - ascent / 3;
        lines.StrikeOut = TRect { x, middle, x + width, middle + thickness };
    }
    return lines;
}
