// The WGL-shaped requests InitGl makes of the driver from a panel's
// published values, and the messages that say why the driver refused one.
#pragma once

#include "WinApi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TGlBufferRequest {
    int DepthBits = 0;
    int StencilBits = 0;
    int Samples = 0;
    bool Srgb = false;
    // Samples and sRGB have no descriptor field: they need WGL_ARB_pixel_format.
    bool NeedsAttributes() const { return Samples > 0 || Srgb; }
    bool operator==(const TGlBufferRequest&) const = default;
};

struct TGlContextRequest {
    int MajorVersion = 0;
    int MinorVersion = 0;
    bool CoreProfile = false;
    bool Debug = false;
    // Nothing asked beyond what wglCreateContext gives.
    bool Legacy() const { return MajorVersion == 0 && MinorVersion == 0 && !CoreProfile && !Debug; }
    bool HasVersion() const { return MajorVersion != 0 || MinorVersion != 0; }
    bool operator==(const TGlContextRequest&) const = default;
};

// What a panel's window's pixel format and its context were made for.
struct TGlRequestsMade {
    // Set once the window has its pixel format.
    std::optional<TGlBufferRequest> Format;
    TGlContextRequest Context;
};

// The core-profile versions tried, highest first, for a core profile asked
// without a version: the driver would otherwise pick 1.0 and drop the profile.
constexpr std::pair<int, int> CoreProfileVersions[] = {
    { 4, 6 }, { 4, 5 }, { 4, 4 }, { 4, 3 }, { 4, 2 }, { 4, 1 }, { 4, 0 }, { 3, 3 }, { 3, 2 },
};
// A version the request names that has no core profile (before 3.2).
bool VersionLacksCoreProfile(const TGlContextRequest& request);

// The double-buffered 32-bit RGBA descriptor with the depth and stencil bits asked for.
PIXELFORMATDESCRIPTOR PixelFormatDescriptor(const TGlBufferRequest& request);
// The same request as a zero-terminated WGL_ARB_pixel_format list.
std::vector<int> PixelFormatAttributes(const TGlBufferRequest& request);
std::string NoPixelFormatMessage(const TGlBufferRequest& request);
// For a display that has no OpenGL pixel format at all (no GLX, say).
std::string NoGlDisplayMessage();

// The zero-terminated WGL_ARB_create_context list; without a version, the
// driver's highest.
std::vector<int> ContextAttributes(const TGlContextRequest& request);
// Why no context came of the request, from GetLastError's code.
std::string NoContextMessage(const TGlContextRequest& request, std::uint32_t error);
// Why a core profile asked for was refused before the driver was asked.
std::string NoCoreProfileBeforeMessage(const TGlContextRequest& request);
// A driver that made a context of the request without the core profile asked for.
std::string CoreProfileDroppedMessage(const TGlContextRequest& request);

// The largest width and height the current context can draw to: the least
// of its viewport and renderbuffer limits; clears the error a context
// without renderbuffers raises for the question.
int CurrentContextDrawableLimit();

// Whether the current context reports the core profile (GL 3.2 and later);
// clears the error an older context raises for the question.
bool CurrentContextIsCoreProfile();
