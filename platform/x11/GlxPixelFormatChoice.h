// Choosing a pixel format: the descriptions of the screen's GLX framebuffer
// configurations, and which of them comes closest to a request. A pure
// function of its arguments, so it can be tried on formats made up for it.
#pragma once

#include "WinApi.h"

#include <GL/glx.h>

#include <vector>

struct TGlxPixelFormat {
    GLXFBConfig Config = nullptr;
    VisualID Visual = 0;
    int VisualClass = 0;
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
// samples; preferredVisual (the window keeps its X window); TrueColor. The
// first of equals wins.

// The figures that closeness weighs one by one after "not slow", in its
// order, and how far a format whose figure has this value is from the
// request, lower being closer (Stereo: 1 or 0; Samples: beyond those wanted).
enum class TFormatFigure { ColourBits, DepthBits, AlphaBits, Stereo, StencilBits, AccumBits, AuxBuffers, Samples };
int GlxFigureCost(TFormatFigure figure, int value, const PIXELFORMATDESCRIPTOR& request);

int GlxClosestPixelFormat(const std::vector<TGlxPixelFormat>& formats, const PIXELFORMATDESCRIPTOR& request,
    VisualID preferredVisual);

// What a WGL_ARB_pixel_format request asks beyond the descriptor's fields.
struct TGlxFormatNeeds {
    int MinSamples = 0;
    bool Srgb = false;
};

// The 1-based indices of every format that qualifies as above and meets the
// needs (at least that many samples, sRGB where asked), best first: ranked
// as above, except that the samples come closest to those asked for.
std::vector<int> GlxMatchingPixelFormats(const std::vector<TGlxPixelFormat>& formats,
    const PIXELFORMATDESCRIPTOR& request, const TGlxFormatNeeds& needs, VisualID preferredVisual);
