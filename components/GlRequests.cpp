/*
 * Translates a panel's buffer and context requests into the structures WGL takes, and refusals
 * into sentences for the user. A buffer request becomes a descriptor or an attribute list, a
 * context request an attribute list; the message functions describe the same request again when
 * nothing came of it. The last two functions instead question the context that is current, so one
 * must have been made current first. Nothing is kept between calls.
 */
#include "GlRequests.h"

#include "OpenGL.h"
#include "SysUtils.h"

#include <algorithm>
#include <iterator>

namespace {
// The descriptor's bit counts are single bytes: a plain cast would turn 256 into 0, while clamping
// gives 255, and -1 becomes 0.
std::uint8_t ByteOf(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

void Add(std::vector<int>& attributes, int name, int value)
{
    attributes.push_back(name);
    attributes.push_back(value);
}
}

PIXELFORMATDESCRIPTOR PixelFormatDescriptor(const TGlBufferRequest& request)
{
    PIXELFORMATDESCRIPTOR descriptor {};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = ByteOf(request.DepthBits);
    descriptor.cStencilBits = ByteOf(request.StencilBits);
    return descriptor;
}

std::vector<int> PixelFormatAttributes(const TGlBufferRequest& request)
{
    // Names and values alternate. The bit counts go through ByteOf as in the descriptor, so both
    // routes ask for the same depth and stencil.
    std::vector<int> attributes {
        WGL_DRAW_TO_WINDOW_ARB, 1,
        WGL_SUPPORT_OPENGL_ARB, 1,
        WGL_DOUBLE_BUFFER_ARB, 1,
        WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB,
        WGL_COLOR_BITS_ARB, 32,
        WGL_DEPTH_BITS_ARB, ByteOf(request.DepthBits),
        WGL_STENCIL_BITS_ARB, ByteOf(request.StencilBits),
    };
    if (request.Samples > 0) {
        Add(attributes, WGL_SAMPLE_BUFFERS_ARB, 1);
        Add(attributes, WGL_SAMPLES_ARB, request.Samples);
    }
    if (request.Srgb)
        Add(attributes, WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB, 1);
    // The list ends at a zero where a name is expected; a zero in a value's place, such as 0
    // stencil bits, does not end it.
    attributes.push_back(0);
    return attributes;
}

std::string NoPixelFormatMessage(const TGlBufferRequest& request)
{
    std::string wanted = Format("%d depth bits, %d stencil bits", request.DepthBits, request.StencilBits);
    if (request.Samples > 0)
        wanted += Format(", %d samples", request.Samples);
    if (request.Srgb)
        wanted += ", sRGB";
    return "No pixel format of this display offers a double-buffered RGBA window with " + wanted;
}

std::string NoGlDisplayMessage() { return "This display offers no OpenGL pixel format"; }

std::vector<int> ContextAttributes(const TGlContextRequest& request)
{
    std::vector<int> attributes;
    // Either number being nonzero counts as a version, and then both are sent: major 3 with minor
    // 0 asks for 3.0.
    if (request.HasVersion()) {
        Add(attributes, WGL_CONTEXT_MAJOR_VERSION_ARB, request.MajorVersion);
        Add(attributes, WGL_CONTEXT_MINOR_VERSION_ARB, request.MinorVersion);
    }
    // The profile is named either way: left out, the driver would choose core.
    Add(attributes, WGL_CONTEXT_PROFILE_MASK_ARB,
        request.CoreProfile ? WGL_CONTEXT_CORE_PROFILE_BIT_ARB : WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB);
    if (request.Debug)
        Add(attributes, WGL_CONTEXT_FLAGS_ARB, WGL_CONTEXT_DEBUG_BIT_ARB);
    attributes.push_back(0);
    return attributes;
}

namespace {
// "an OpenGL 4.5 core-profile debug", as the messages name a request.
std::string RequestedContext(const TGlContextRequest& request)
{
    std::string what = "an OpenGL";
    // A core profile without a version is named by the range that is tried, first table entry to
    // last: "an OpenGL 4.6 to 3.2 core-profile".
    if (request.HasVersion())
        what += Format(" %d.%d", request.MajorVersion, request.MinorVersion);
    else if (request.CoreProfile)
        what += Format(" %d.%d to %d.%d", CoreProfileVersions[0].first, CoreProfileVersions[0].second,
            std::end(CoreProfileVersions)[-1].first, std::end(CoreProfileVersions)[-1].second);
    what += request.CoreProfile ? " core-profile" : " compatibility-profile";
    if (request.Debug)
        what += " debug";
    return what;
}

std::string CannotCreate(const TGlContextRequest& request, const std::string& reason)
{
    return "The GL driver cannot create " + RequestedContext(request) + " context: " + reason;
}
}

std::string NoContextMessage(const TGlContextRequest& request, std::uint32_t error)
{
    std::string reason;
    // The code must be read right after the failed creation, before another call replaces it.
    // Where several versions were tried, it belongs to the last attempt.
    switch (error) {
    case ERROR_INVALID_VERSION_ARB:
        reason = request.HasVersion() ? "it does not offer that version" : "it offers none of those versions";
        break;
    case ERROR_INVALID_PROFILE_ARB:
        reason = "it does not offer that profile";
        break;
    case ERROR_NOT_SUPPORTED:
        reason = "it cannot be asked for a version or profile";
        break;
    case 0:
        // Not every driver sets one (Wine's does not).
        reason = "it gave no reason";
        break;
    default:
        reason = Format("error %u", static_cast<unsigned>(error));
        break;
    }
    return CannotCreate(request, reason);
}

bool VersionLacksCoreProfile(const TGlContextRequest& request)
{
    // The table runs from highest to lowest, so its last entry, 3.2, is the oldest version with a
    // core profile. Hence 3.1 and 2.1 are refused, while 3.2 and 4.0 pass; a new entry must keep
    // that order.
    const auto [lowestMajor, lowestMinor] = std::end(CoreProfileVersions)[-1];
    return request.CoreProfile && request.HasVersion()
        && (request.MajorVersion < lowestMajor
            || (request.MajorVersion == lowestMajor && request.MinorVersion < lowestMinor));
}

std::string NoCoreProfileBeforeMessage(const TGlContextRequest& request)
{
    const auto [lowestMajor, lowestMinor] = std::end(CoreProfileVersions)[-1];
    return CannotCreate(request, Format("the core profile begins with OpenGL %d.%d", lowestMajor, lowestMinor));
}

std::string CoreProfileDroppedMessage(const TGlContextRequest& request)
{
    return CannotCreate(request, "it gave one without the core profile");
}

bool CurrentContextIsCoreProfile()
{
    // An older context rejects the question and leaves mask at 0, which reads as no core profile.
    // The loop then empties the whole error queue, including errors raised before this call.
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    while (glGetError() != GL_NO_ERROR) {
    }
    return (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

int CurrentContextDrawableLimit()
{
    // Zeros stand for limits the context does not report, as a failed query writes nothing.
    GLint viewport[2] = { 0, 0 };
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    while (glGetError() != GL_NO_ERROR) {
    }
    int limit = std::min(viewport[0], viewport[1]);
    // The smallest limit holds for both directions: viewport 32768 by 32768 with renderbuffer
    // 16384 gives 16384. A renderbuffer limit of 0 is unknown and ignored, or it would force the
    // result to 0.
    return renderbuffer > 0 ? std::min(limit, static_cast<int>(renderbuffer)) : limit;
}
