#include "WaylandGl.h"

#include "WaylandGlPacing.h"
#include "WaylandWindowSystem.h"

#include "Messages.h"
#include "egl/EglGl.h"

#include <wayland-client.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
class TWaylandGl;

struct TWaylandEglDeviceContext : TEglDeviceContext {
    // What a frame reads, so presenting it looks nothing up.
    const TEglLibrary* Egl = nullptr;
    EGLDisplay EglDisplay = EGL_NO_DISPLAY;
    int SwapInterval = 1; // EGL's default, kept by the pacing
    TWaylandGlPacing* Pacing = nullptr; // while there is a surface
    TWaylandWindow* Record = nullptr;
    wl_egl_window* Native = nullptr;
    // The surface has been made current once, and EGL's interval set to 0 on it.
    bool EglIntervalCleared = false;
};

TWaylandEglDeviceContext* WaylandRecord(TDeviceContext* dc) { return static_cast<TWaylandEglDeviceContext*>(dc); }

void PresentWaylandFrame(TDeviceContext* presented)
{
    TWaylandEglDeviceContext* dc = WaylandRecord(presented);
    if (dc->SwapInterval > 0)
        dc->Pacing->PaceSwap(dc->SwapInterval);
    dc->Egl->eglSwapBuffers(dc->EglDisplay, dc->Surface);
}

class TWaylandGl final : public TEglGl, private IWaylandGlWindows {
public:
    explicit TWaylandGl(TWaylandWindowSystem& system)
        : FSystem(system)
    {
        FSystem.SetGlWindows(this);
    }
    ~TWaylandGl() override;

    int wglMakeCurrent(HDC dc, HGLRC context) override;
    int wglSwapIntervalEXT(int interval) override;
    int wglGetSwapIntervalEXT() override;

protected:
    const TEglDisplay* Display() override;
    TEglDeviceContext* NewDeviceContext(HWND window) override;
    void DeleteDeviceContext(TEglDeviceContext* dc) override { delete WaylandRecord(dc); }
    EGLSurface NewWindowSurface(TEglDeviceContext& dc, const TEglPixelFormat& format) override;
    TPresentCall PresentCall() const override { return PresentWaylandFrame; }
    // A wl_egl_window is resized in place; EGL takes the size at the next frame.
    EGLSurface ResizedWindowSurface(TEglDeviceContext& dc, const TEglPixelFormat& format) override;
    void WindowSurfaceDestroyed(TEglDeviceContext& dc) override;
    bool SwapControl() const override { return true; }

private:
    void WindowResized(TWaylandWindow* window, int width, int height) override
    {
        TEglGl::WindowResized(HandleOf(window), width, height);
    }
    void WindowDestroyed(TWaylandWindow* window) override { TEglGl::WindowDestroyed(HandleOf(window)); }

    // The current device context when it is one of this backend's that draws.
    TWaylandEglDeviceContext* CurrentDrawing();

    TWaylandWindowSystem& FSystem;
    std::optional<TEglDisplay> FDisplay;
    bool FDisplayTried = false;
};

TWaylandGl::~TWaylandGl()
{
    // The windows, and with them the surfaces, are gone by now (the
    // connection destroys them first); contexts still held go with the display.
    FSystem.SetGlWindows(nullptr);
    ReleaseCurrent();
    if (FDisplay)
        FDisplay->Egl->eglTerminate(FDisplay->Display);
}

const TEglDisplay* TWaylandGl::Display()
{
    if (!FDisplayTried) {
        FDisplayTried = true;
        TEglPlatform platform;
        platform.Platform = EGL_PLATFORM_WAYLAND_EXT;
        platform.NativeDisplay = FSystem.WlDisplay();
        platform.Extension = "EGL_EXT_platform_wayland";
        platform.Name = "Wayland platform";
        platform.SurfaceType = EGL_WINDOW_BIT;
        platform.SurfaceName = "a window";
        std::string failure;
        FDisplay = OpenEglDisplay(platform, failure);
        if (!FDisplay)
            std::fprintf(stderr, "%s\n",
                LayerMessage(TMessageId::CompositorGlMissing, FSystem.DisplayName(), failure).c_str());
    }
    return FDisplay ? &*FDisplay : nullptr;
}

TEglDeviceContext* TWaylandGl::NewDeviceContext(HWND window)
{
    TWaylandWindow* record = WaylandWindowOf(window);
    if (!FSystem.IsLive(record))
        return nullptr;
    auto* dc = new TWaylandEglDeviceContext;
    dc->Record = record;
    TSize size = FSystem.ClientSizeOf(record);
    dc->Width = size.Width;
    dc->Height = size.Height;
    return dc;
}

EGLSurface TWaylandGl::NewWindowSurface(TEglDeviceContext& made, const TEglPixelFormat& format)
{
    TWaylandEglDeviceContext& dc = *WaylandRecord(&made);
    const TEglDisplay* display = Display();
    wl_egl_window* native = wl_egl_window_create(dc.Record->Surface, std::max(1, dc.Width), std::max(1, dc.Height));
    if (!native)
        return EGL_NO_SURFACE;
    const EGLint srgb[] = { EGL_GL_COLORSPACE_KHR, EGL_GL_COLORSPACE_SRGB_KHR, EGL_NONE };
    const EGLint linear[] = { EGL_NONE };
    EGLSurface surface = display->Egl->eglCreateWindowSurface(
        display->Display, format.Config, reinterpret_cast<EGLNativeWindowType>(native), format.Srgb ? srgb : linear);
    if (surface == EGL_NO_SURFACE) {
        wl_egl_window_destroy(native);
        return EGL_NO_SURFACE;
    }
    dc.Native = native;
    dc.Egl = display->Egl;
    dc.EglDisplay = display->Display;
    dc.Pacing = new TWaylandGlPacing(FSystem, dc.Record->Surface);
    dc.EglIntervalCleared = false;
    FSystem.SetGlOwned(dc.Record, true);
    return surface;
}

EGLSurface TWaylandGl::ResizedWindowSurface(TEglDeviceContext& resized, const TEglPixelFormat&)
{
    TWaylandEglDeviceContext& dc = *WaylandRecord(&resized);
    wl_egl_window_resize(dc.Native, std::max(1, dc.Width), std::max(1, dc.Height), 0, 0);
    return dc.Surface;
}

void TWaylandGl::WindowSurfaceDestroyed(TEglDeviceContext& destroyed)
{
    TWaylandEglDeviceContext& dc = *WaylandRecord(&destroyed);
    delete dc.Pacing;
    dc.Pacing = nullptr;
    if (dc.Native)
        wl_egl_window_destroy(dc.Native);
    dc.Native = nullptr;
    // A window that lives on (its device context released) is drawn by the backend again.
    if (FSystem.IsLive(dc.Record))
        FSystem.SetGlOwned(dc.Record, false);
}

int TWaylandGl::wglMakeCurrent(HDC handle, HGLRC context)
{
    if (!TEglGl::wglMakeCurrent(handle, context))
        return 0;
    // EGL's own interval applies to the surface current: at 1 its swaps
    // would block while the window is hidden. Once a surface is enough.
    TWaylandEglDeviceContext* dc = context ? WaylandRecord(handle) : nullptr;
    if (dc && !dc->EglIntervalCleared) {
        dc->Egl->eglSwapInterval(dc->EglDisplay, 0);
        dc->EglIntervalCleared = true;
    }
    return 1;
}

TWaylandEglDeviceContext* TWaylandGl::CurrentDrawing()
{
    TDeviceContext* current = GlCurrent.DeviceContext;
    if (!current || current->Backend != this)
        return nullptr;
    TWaylandEglDeviceContext* dc = WaylandRecord(current);
    return dc->Dead || dc->Surface == EGL_NO_SURFACE ? nullptr : dc;
}

int TWaylandGl::wglSwapIntervalEXT(int interval)
{
    TWaylandEglDeviceContext* dc = CurrentDrawing();
    if (!dc) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // Frame callbacks say when a frame was shown, not when it would have
    // been late: there is nothing to tear to.
    if (interval < 0) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    dc->SwapInterval = interval;
    return 1;
}

int TWaylandGl::wglGetSwapIntervalEXT()
{
    TWaylandEglDeviceContext* dc = CurrentDrawing();
    return dc ? dc->SwapInterval : 0;
}
}

std::unique_ptr<TGlBackend> NewWaylandGl(TWaylandWindowSystem& system) { return std::make_unique<TWaylandGl>(system); }
