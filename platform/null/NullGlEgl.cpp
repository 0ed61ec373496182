// The null backend's GL on EGL: Mesa's surfaceless platform, desktop GL, and
// a pbuffer of each window's size to draw in (the rest is platform/egl/'s).
#ifndef _WIN32

#include "NullGl.h"

#include "Messages.h"
#include "NullWindowSystem.h"
#include "OpenGL.h"
#include "egl/EglGl.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
// Null, said once on standard error with what is missing, where this
// machine has no EGL that renders without a display.
const TEglDisplay* SurfacelessDisplay()
{
    // Never destroyed: panels destroyed by static destructors still delete their contexts.
    static const TEglDisplay* display = [] {
        TEglPlatform platform;
        platform.Platform = EGL_PLATFORM_SURFACELESS_MESA;
        platform.NativeDisplay = EGL_DEFAULT_DISPLAY;
        platform.Extension = "EGL_MESA_platform_surfaceless";
        platform.Name = "surfaceless platform";
        platform.SurfaceType = EGL_PBUFFER_BIT;
        platform.SurfaceName = "a pbuffer";
        std::string failure;
        std::optional<TEglDisplay> opened = OpenEglDisplay(platform, failure);
        if (!opened)
            std::fprintf(stderr, "%s\n", LayerMessage(TMessageId::OffScreenGlMissing, failure).c_str());
        return opened ? new TEglDisplay(*opened) : nullptr;
    }();
    return display;
}

// EGL's swap of a pbuffer does nothing, not even flush: the frames would
// pile up unrasterised, without bound, and a frame read back later would be
// drawn only then. Presenting the frame is handing it to the rasteriser.
void PresentFrame(TDeviceContext* presented)
{
    const TEglDeviceContext* dc = EglRecord(presented);
    if (GlCurrent.DeviceContext == presented)
        glFlush();
    const TEglDisplay* display = SurfacelessDisplay();
    display->Egl->eglSwapBuffers(display->Display, dc->Surface);
}

class TNullEglGl final : public TEglGl {
public:
    int wglSwapIntervalEXT(int interval) override
    {
        (void)interval;
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    int wglGetSwapIntervalEXT() override { return 0; }

protected:
    const TEglDisplay* Display() override { return SurfacelessDisplay(); }

    TEglDeviceContext* NewDeviceContext(HWND window) override
    {
        TNullWindowSystem* windows = NullWindowSystem();
        const TNullWindow* record = windows ? windows->Record(window) : nullptr;
        if (!record)
            return nullptr;
        auto* dc = new TEglDeviceContext;
        dc->Width = record->Width;
        dc->Height = record->Height;
        return dc;
    }
    void DeleteDeviceContext(TEglDeviceContext* dc) override { delete dc; }

    EGLSurface NewWindowSurface(TEglDeviceContext& dc, const TEglPixelFormat& format) override
    {
        const TEglDisplay* display = Display();
        std::vector<EGLint> attributes = { EGL_WIDTH, std::max(1, dc.Width), EGL_HEIGHT, std::max(1, dc.Height) };
        if (format.Srgb)
            attributes.insert(attributes.end(), { EGL_GL_COLORSPACE_KHR, EGL_GL_COLORSPACE_SRGB_KHR });
        attributes.push_back(EGL_NONE);
        return display->Egl->eglCreatePbufferSurface(display->Display, format.Config, attributes.data());
    }
    TPresentCall PresentCall(const TEglDeviceContext&) const override { return PresentFrame; }

    // A pbuffer keeps its size: the window gets a new one, bound in place of the old.
    EGLSurface ResizedWindowSurface(TEglDeviceContext& dc, const TEglPixelFormat& format) override
    {
        EGLSurface resized = NewWindowSurface(dc, format);
        return resized == EGL_NO_SURFACE ? dc.Surface : resized;
    }
    void WindowSurfaceDestroyed(TEglDeviceContext&) override {}

    // An off-screen surface has no vertical blank to wait for.
    bool SwapControl() const override { return false; }
};

TNullEglGl* Backend()
{
    // Never destroyed: forms destroyed by static destructors still release their windows' GL.
    static TNullEglGl* backend = new TNullEglGl;
    return backend;
}
}

TGlBackend* NullGlBackend() { return Backend(); }
void NullGlWindowResized(HWND window, int width, int height) { Backend()->WindowResized(window, width, height); }
void NullGlWindowDestroyed(HWND window) { Backend()->WindowDestroyed(window); }

#else

#include "NullGl.h"

TGlBackend* NullGlBackend() { return nullptr; }
void NullGlWindowResized(HWND, int, int) {}
void NullGlWindowDestroyed(HWND) {}

#endif
