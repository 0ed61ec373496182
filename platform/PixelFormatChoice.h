// Choosing a pixel format: which of a backend's formats comes closest to a
// request, the same way whatever the GL underneath (GLX configurations, EGL
// configurations). A pure function of its arguments, so it can be tried on
// formats made up for it.
#pragma once

#include "WinApi.h"

#include <vector>

// What the chooser knows of a format; a backend's own record adds its handle.
struct TPixelFormat {
    // The window-system visual its windows are drawn in (X11's VisualID), 0
    // for none, and whether that visual is TrueColor.
    unsigned long Visual = 0;
    bool TrueColorVisual = true;
    int Level = 0;
    int Samples = 0;
    bool Srgb = false;
    bool Slow = false;
    PIXELFORMATDESCRIPTOR Description {};
};

// The 1-based index of the format closest to the request, or 0 when none
// qualifies. Qualifying: every drawing flag asked for (window, bitmap, OpenGL,
// double buffer), the pixel type asked for, the main plane. Closest, in this
// order of importance: not slow; colour bits; depth bits (some depth, near
// 24, when none is asked for: hosts depth-test anyway); alpha bits; stereo
// just when asked for; stencil, accumulation and auxiliary buffers; fewer
// samples; preferredVisual (the window keeps its native window); TrueColor.
// The first of equals wins.

// The figures that closeness weighs one by one after "not slow", in its
// order, and how far a format whose figure has this value is from the
// request, lower being closer (Stereo: 1 or 0; Samples: beyond those wanted).
enum class TFormatFigure { ColourBits, DepthBits, AlphaBits, Stereo, StencilBits, AccumBits, AuxBuffers, Samples };
int FormatFigureCost(TFormatFigure figure, int value, const PIXELFORMATDESCRIPTOR& request);

int ClosestPixelFormat(const std::vector<TPixelFormat>& formats, const PIXELFORMATDESCRIPTOR& request,
    unsigned long preferredVisual);

// What a WGL_ARB_pixel_format request asks beyond the descriptor's fields.
struct TFormatNeeds {
    int MinSamples = 0;
    bool Srgb = false;
};

// Reads a zero-terminated WGL_ARB_pixel_format attribute list into a
// descriptor and the needs beyond it; false for an attribute it does not know.
bool ReadFormatAttributes(const int* attributes, PIXELFORMATDESCRIPTOR& request, TFormatNeeds& needs);

// The 1-based indices of every format that qualifies as above and meets the
// needs (at least that many samples, sRGB where asked), best first: ranked
// as above, except that the samples come closest to those asked for.
std::vector<int> MatchingPixelFormats(const std::vector<TPixelFormat>& formats, const PIXELFORMATDESCRIPTOR& request,
    const TFormatNeeds& needs, unsigned long preferredVisual);

// wglChoosePixelFormatARB over a backend's formats, all described: checks
// the arguments and fills in up to maxFormats of the matching ones.
int ChoosePixelFormatsByAttributes(const std::vector<TPixelFormat>& formats, const int* intAttributes,
    unsigned long preferredVisual, unsigned int maxFormats, int* chosen, unsigned int* chosenCount);

// DescribePixelFormat's answer for a format found (or not) among `count`:
// the count, with as many bytes of its description as asked for; 0 for none.
int CopyPixelFormatDescription(const TPixelFormat* described, int count, unsigned int bytes,
    PIXELFORMATDESCRIPTOR* description);
