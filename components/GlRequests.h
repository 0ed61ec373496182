// The WGL-shaped requests InitGl makes of the driver from a panel's
// published values, and the messages that say why the driver refused one.
#pragma once

#include "WinApi.h"

#include <cstdint>
#include <string>
#include <vector>

struct TGlBufferRequest {
    int DepthBits = 0;
    int StencilBits = 0;
    int Samples = 0;
    bool Srgb = false;
    // Samples and sRGB have no descriptor field: they need WGL_ARB_pixel_format.
    bool NeedsAttributes() const { return Samples > 0 || Srgb; }
};

struct TGlContextRequest {
    int MajorVersion = 0;
    int MinorVersion = 0;
    bool CoreProfile = false;
    bool Debug = false;
    // Nothing asked beyond what wglCreateContext gives.
    bool Legacy() const { return MajorVersion == 0 && MinorVersion == 0 && !CoreProfile && !Debug; }
};

// The double-buffered 32-bit RGBA descriptor with the depth and stencil bits asked for.
PIXELFORMATDESCRIPTOR PixelFormatDescriptor(const TGlBufferRequest& request);
// The same request as a zero-terminated WGL_ARB_pixel_format list.
std::vector<int> PixelFormatAttributes(const TGlBufferRequest& request);
std::string NoPixelFormatMessage(const TGlBufferRequest& request);

// The zero-terminated WGL_ARB_create_context list; without a version, the
// driver's highest.
std::vector<int> ContextAttributes(const TGlContextRequest& request);
// Why no context came of the request, from GetLastError's code.
std::string NoContextMessage(const TGlContextRequest& request, std::uint32_t error);

// Whether the current context reports the core profile (GL 3.2 and later);
// clears the error an older context raises for the question.
bool CurrentContextIsCoreProfile();
