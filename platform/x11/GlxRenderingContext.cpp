// Rendering contexts of the WGL-shaped calls, on GLX.
#include "WinApi.h"

#include "GlxSurface.h"

#include <cstdint>
#include <vector>

namespace {
// Until a context exists, releasing or deleting one must not load the GL
// driver: a program that never renders never makes a GLX call.
bool AnyContextCreated = false;

GLXContext CreateGlxContext(Display* display, GLXFBConfig config, int renderType)
{
    // A legacy context, so the 1.1 fixed-function calls work; direct
    // rendering where the server allows it, else through the server.
    GLXContext context = glXCreateNewContext(display, config, renderType, nullptr, True);
    if (!context)
        context = glXCreateNewContext(display, config, renderType, nullptr, False);
    return context;
}
}

// Null when what is current is another backend's.
TGlxRenderingContext* GlxCurrentContext()
{
    HGLRC current = GlCurrent.Context;
    return current && current->Backend == &GlxBackend() ? GlxRecord(current) : nullptr;
}

TGlxDeviceContext* GlxCurrentDeviceContext() { return GlxCurrentContext() ? GlxRecord(GlCurrent.DeviceContext) : nullptr; }

namespace {
void UnbindOn(Display* display)
{
    X11BeginErrorTrap();
    glXMakeCurrent(display, None, nullptr);
    X11EndErrorTrap();
    GlCurrent = {};
}
}

void GlxReleaseCurrent()
{
    if (TGlxRenderingContext* current = GlxCurrentContext())
        UnbindOn(current->XDisplay);
}

namespace {
bool CanCreateContextOn(const TGlxDeviceContext* dc)
{
    return dc && !dc->Dead && dc->PixelFormat != 0 && X11Connected() && dc->XDisplay == X11Display();
}

std::uint8_t PixelTypeOf(const TGlxDeviceContext* dc)
{
    const TGlxPixelFormat* format = GlxPixelFormat(dc->XDisplay, X11Screen(), dc->PixelFormat);
    return format ? format->Description.iPixelType : PFD_TYPE_RGBA;
}

// Runs create inside an error trap; a context the server refused afterwards
// is destroyed again. Gives the record, or null with the trapped error code.
template <class Create>
HGLRC WrapNewContext(const TGlxDeviceContext* dc, std::uint8_t pixelType, Create create, int& errorCode)
{
    X11BeginErrorTrap();
    GLXContext context = create();
    errorCode = X11EndErrorTrap();
    if (errorCode != 0 && context) {
        X11BeginErrorTrap();
        glXDestroyContext(dc->XDisplay, context);
        X11EndErrorTrap();
        context = nullptr;
    }
    if (!context)
        return nullptr;
    AnyContextCreated = true;
    auto* rc = new TGlxRenderingContext;
    rc->Backend = dc->Backend;
    rc->XDisplay = dc->XDisplay;
    rc->Context = context;
    rc->PixelType = pixelType;
    return rc;
}

// The GLX list for a WGL_ARB_create_context one: the names and bits are the
// same numbers; false for an attribute it does not know.
bool TranslateContextAttributes(const int* attributes, int renderType, std::vector<int>& glx)
{
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        switch (a[0]) {
        case WGL_CONTEXT_MAJOR_VERSION_ARB:
        case WGL_CONTEXT_MINOR_VERSION_ARB:
        case WGL_CONTEXT_FLAGS_ARB:
        case WGL_CONTEXT_PROFILE_MASK_ARB:
            glx.push_back(a[0]);
            glx.push_back(a[1]);
            break;
        default:
            return false;
        }
    }
    glx.push_back(GLX_RENDER_TYPE);
    glx.push_back(renderType);
    glx.push_back(None);
    return true;
}

// GLX_ARB_create_context_profile's error for a profile the driver lacks
// (GLXBadProfileARB of the protocol headers).
constexpr int GlxBadProfileError = 13;

std::uint32_t ContextErrorOf(Display* display, int errorCode)
{
    int errorBase = 0;
    int eventBase = 0;
    if (errorCode != 0 && glXQueryExtension(display, &errorBase, &eventBase) && errorCode == errorBase + GlxBadProfileError)
        return ERROR_INVALID_PROFILE_ARB;
    return ERROR_INVALID_VERSION_ARB;
}
}

HGLRC TGlxBackend::wglCreateContext(HDC handle)
{
    TGlxDeviceContext* dc = GlxRecord(handle);
    if (!CanCreateContextOn(dc))
        return nullptr;
    std::uint8_t pixelType = PixelTypeOf(dc);
    int renderType = pixelType == PFD_TYPE_RGBA ? GLX_RGBA_TYPE : GLX_COLOR_INDEX_TYPE;
    int errorCode = 0;
    return WrapNewContext(
        dc, pixelType, [&] { return CreateGlxContext(dc->XDisplay, dc->Config, renderType); }, errorCode);
}

HGLRC TGlxBackend::wglCreateContextAttribsARB(HDC handle, HGLRC sharing, const int* attributes)
{
    TGlxDeviceContext* dc = GlxRecord(handle);
    TGlxRenderingContext* shareContext = GlxRecord(sharing);
    if (!CanCreateContextOn(dc) || (shareContext && shareContext->XDisplay != dc->XDisplay)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!GlxHasExtension(dc->XDisplay, X11Screen(), "GLX_ARB_create_context")) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::uint8_t pixelType = PixelTypeOf(dc);
    std::vector<int> glxAttributes;
    if (!TranslateContextAttributes(
            attributes, pixelType == PFD_TYPE_RGBA ? GLX_RGBA_TYPE : GLX_COLOR_INDEX_TYPE, glxAttributes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    if (!create) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    GLXContext share = shareContext ? shareContext->Context : nullptr;
    int errorCode = 0;
    HGLRC rc = WrapNewContext(
        dc, pixelType, [&] { return create(dc->XDisplay, dc->Config, share, True, glxAttributes.data()); },
        errorCode);
    if (!rc)
        SetLastError(ContextErrorOf(dc->XDisplay, errorCode));
    return rc;
}

int TGlxBackend::wglMakeCurrent(HDC handle, HGLRC madeCurrent)
{
    TGlxDeviceContext* dc = GlxRecord(handle);
    TGlxRenderingContext* context = GlxRecord(madeCurrent);
    if (!AnyContextCreated)
        return context ? 0 : 1;
    if (!context) {
        GlxReleaseCurrent();
        return 1;
    }
    // As on the platform modelled, a failed call leaves no context current.
    if (!dc || dc->Dead || dc->PixelFormat == 0 || dc->XDisplay != context->XDisplay) {
        GlxReleaseCurrent();
        return 0;
    }
    X11BeginErrorTrap();
    Bool made = glXMakeCurrent(dc->XDisplay, dc->Drawable, context->Context);
    if (X11EndErrorTrap() != 0 || !made) {
        UnbindOn(dc->XDisplay);
        return 0;
    }
    GlCurrent = { dc, context };
    return 1;
}

int TGlxBackend::wglDeleteContext(HGLRC deleted)
{
    TGlxRenderingContext* context = GlxRecord(deleted);
    if (!context || !AnyContextCreated)
        return 0;
    if (GlxCurrentContext() == context)
        GlxReleaseCurrent();
    X11BeginErrorTrap();
    glXDestroyContext(context->XDisplay, context->Context);
    X11EndErrorTrap();
    delete context;
    return 1;
}

HGLRC TGlxBackend::wglGetCurrentContext() { return GlCurrent.Context; }

HDC TGlxBackend::wglGetCurrentDC() { return GlCurrent.DeviceContext; }

TGlxBackend& GlxBackend()
{
    // Never destroyed: forms destroyed by static destructors still release their windows' GL.
    static TGlxBackend* backend = new TGlxBackend;
    return *backend;
}
