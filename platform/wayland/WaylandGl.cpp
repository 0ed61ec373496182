#include "WaylandGl.h"

#include "WaylandGlPacing.h"
#include "WaylandWindowSystem.h"

#include "Messages.h"
#include "egl/EglGl.h"

#include <wayland-client.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {
struct TWaylandEglDeviceContext : TEglDeviceContext {
    // What a frame reads, so presenting it looks nothing up.
    const TEglLibrary* Egl = nullptr;
    EGLDisplay EglDisplay = EGL_NO_DISPLAY;
    int SwapInterval = 1; // EGL's default, kept by the pacing
    std::unique_ptr<TWaylandGlPacing> Pacing; // while there is a surface
    TWaylandWindow* Record = nullptr;
    wl_egl_window* Native = nullptr;
    // The surface has been made current once, and EGL's interval set to 0 on it.
    bool EglIntervalCleared = false;
    // Its first frame has been presented (and its parent asked to show it).
    bool FramePresented = false;
    TWaylandWindowSystem* System = nullptr;
};

TWaylandEglDeviceContext* WaylandRecord(TDeviceContext* dc) { return static_cast<TWaylandEglDeviceContext*>(dc); }
const TWaylandEglDeviceContext* WaylandRecord(const TDeviceContext* dc)
{
    return static_cast<const TWaylandEglDeviceContext*>(dc);
}

// weston (10) adds a subsurface's view when a surface commits after the
// subsurface has its first buffer: a GL child whose first frame comes after
// its form's last commit would stay off screen until the form next changed.
// Its parent repaints once, and commits.
void ShowFirstFrame(TWaylandEglDeviceContext& dc)
{
    dc.FramePresented = true;
    if (dc.Record->Parent)
        dc.System->InvalidateWindow(HandleOf(dc.Record->Parent));
}

void PresentWaylandFrame(TDeviceContext* presented)
{
    TWaylandEglDeviceContext* dc = WaylandRecord(presented);
    if (dc->SwapInterval > 0)
        dc->Pacing->PaceSwap(dc->SwapInterval);
    dc->Egl->eglSwapBuffers(dc->EglDisplay, dc->Surface);
    if (!dc->FramePresented)
        ShowFirstFrame(*dc);
}

// A top-level window's surface takes a buffer only while its frame is
// configured: before its first configure (or once hidden) a commit with one
// is a protocol error, which would end the program. The frame goes nowhere.
void PresentTopLevelFrame(TDeviceContext* presented)
{
    if (WaylandRecord(presented)->Record->Configured)
        PresentWaylandFrame(presented);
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
    TPresentCall PresentCall(const TEglDeviceContext& dc) const override
    {
        return WaylandRecord(&dc)->Record->TopLevel() ? PresentTopLevelFrame : PresentWaylandFrame;
    }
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
    // The whole surface opaque, whatever the format's alpha: a frame is not
    // blended onto the form under it. Applied with the next frame's commit.
    void MarkOpaque(const TWaylandEglDeviceContext& dc);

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
    dc->System = &FSystem;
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
    dc.Pacing = std::make_unique<TWaylandGlPacing>(FSystem, dc.Record->Surface);
    dc.EglIntervalCleared = false;
    dc.FramePresented = false;
    FSystem.SetGlOwned(dc.Record, true);
    MarkOpaque(dc);
    return surface;
}

void TWaylandGl::MarkOpaque(const TWaylandEglDeviceContext& dc)
{
    wl_region* region = wl_compositor_create_region(FSystem.Compositor());
    // In surface units: a buffer of scale N has N pixels to one.
    wl_region_add(region, 0, 0, dc.Width / FSystem.Scale() + 1, dc.Height / FSystem.Scale() + 1);
    wl_surface_set_opaque_region(dc.Record->Surface, region);
    wl_region_destroy(region);
}

EGLSurface TWaylandGl::ResizedWindowSurface(TEglDeviceContext& resized, const TEglPixelFormat&)
{
    TWaylandEglDeviceContext& dc = *WaylandRecord(&resized);
    wl_egl_window_resize(dc.Native, std::max(1, dc.Width), std::max(1, dc.Height), 0, 0);
    MarkOpaque(dc);
    return dc.Surface;
}

void TWaylandGl::WindowSurfaceDestroyed(TEglDeviceContext& destroyed)
{
    TWaylandEglDeviceContext& dc = *WaylandRecord(&destroyed);
    dc.Pacing.reset();
    if (dc.Native)
        wl_egl_window_destroy(dc.Native);
    dc.Native = nullptr;
    // A window that lives on (its device context released) is drawn by the backend again.
    if (!dc.Dead && FSystem.IsLive(dc.Record))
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
