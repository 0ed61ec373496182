// Rendering contexts of the WGL-shaped calls, on GLX.
#include "WinApi.h"

#include "GlxSurface.h"

namespace {
TRenderingContext* CurrentContext = nullptr;
TDeviceContext* CurrentDeviceContext = nullptr;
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

TRenderingContext* GlxCurrentContext() { return CurrentContext; }

TDeviceContext* GlxCurrentDeviceContext() { return CurrentDeviceContext; }

namespace {
void UnbindOn(Display* display)
{
    X11BeginErrorTrap();
    glXMakeCurrent(display, None, nullptr);
    X11EndErrorTrap();
    CurrentContext = nullptr;
    CurrentDeviceContext = nullptr;
}
}

void GlxReleaseCurrent()
{
    if (CurrentContext)
        UnbindOn(CurrentContext->XDisplay);
}

HGLRC wglCreateContext(HDC dc)
{
    if (!dc || dc->Dead || dc->PixelFormat == 0 || !WindowSystemConnected() || dc->XDisplay != X11Display())
        return nullptr;
    const TGlxPixelFormat* format = GlxPixelFormat(dc->XDisplay, X11Screen(), dc->PixelFormat);
    if (!format)
        return nullptr;
    std::uint8_t pixelType = format->Description.iPixelType;
    int renderType = pixelType == PFD_TYPE_RGBA ? GLX_RGBA_TYPE : GLX_COLOR_INDEX_TYPE;
    X11BeginErrorTrap();
    GLXContext context = CreateGlxContext(dc->XDisplay, dc->Config, renderType);
    if (X11EndErrorTrap() != 0 && context) {
        X11BeginErrorTrap();
        glXDestroyContext(dc->XDisplay, context);
        X11EndErrorTrap();
        context = nullptr;
    }
    if (!context)
        return nullptr;
    AnyContextCreated = true;
    auto* rc = new TRenderingContext;
    rc->XDisplay = dc->XDisplay;
    rc->Context = context;
    rc->PixelType = pixelType;
    return rc;
}

int wglMakeCurrent(HDC dc, HGLRC context)
{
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
    CurrentContext = context;
    CurrentDeviceContext = dc;
    return 1;
}

int wglDeleteContext(HGLRC context)
{
    if (!context || !AnyContextCreated)
        return 0;
    if (CurrentContext == context)
        GlxReleaseCurrent();
    X11BeginErrorTrap();
    glXDestroyContext(context->XDisplay, context->Context);
    X11EndErrorTrap();
    delete context;
    return 1;
}

HGLRC wglGetCurrentContext() { return CurrentContext; }

HDC wglGetCurrentDC() { return CurrentDeviceContext; }
