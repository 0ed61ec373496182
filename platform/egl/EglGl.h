// The WGL-shaped calls on EGL, shared by every backend that draws through
// it (the null backend off screen, Wayland in its windows): device contexts
// of windows, the formats of the display's configurations ranked by the
// chooser, contexts with version, profile and flags, making current, the
// names of GL calls. What differs per window system is the few hooks below:
// the display, and how a window's surface is made, follows the window's
// size, is presented and paced.
#pragma once

#include "EglDisplay.h"
#include "GlBackend.h"

#include <map>
#include <string>

struct TEglDeviceContext : TDeviceContext {
    // The surface SwapBuffers presents; none until a pixel format is set.
    EGLSurface Surface = EGL_NO_SURFACE;
    HWND Window = nullptr;
    int PixelFormat = 0;
    int Width = 1;
    int Height = 1;
    // The window is gone: the record waits for ReleaseDC.
    bool Dead = false;
};

struct TEglRenderingContext : TRenderingContext {
    EGLContext Context = EGL_NO_CONTEXT;
    EGLConfig Config = nullptr;
};

// What SwapBuffers calls for a device context with a surface (TDeviceContext::Present).
using TPresentCall = void (*)(TDeviceContext* dc);

inline TEglDeviceContext* EglRecord(HDC dc) { return static_cast<TEglDeviceContext*>(dc); }
inline TEglRenderingContext* EglRecord(HGLRC rc) { return static_cast<TEglRenderingContext*>(rc); }

class TEglGl : public TGlBackend {
public:
    HDC GetDC(HWND window) override;
    int ReleaseDC(HWND window, HDC dc) override;
    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) override;
    int SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request) override;
    int DescribePixelFormat(HDC dc, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description) override;
    int GetPixelFormat(HDC dc) override;
    int SwapBuffers(HDC dc) override;
    HGLRC wglCreateContext(HDC dc) override;
    int wglMakeCurrent(HDC dc, HGLRC context) override;
    int wglDeleteContext(HGLRC context) override;
    HGLRC wglGetCurrentContext() override { return GlCurrent.Context; }
    HDC wglGetCurrentDC() override { return GlCurrent.DeviceContext; }
    PROC wglGetProcAddress(const char* name) override;
    const char* wglGetExtensionsStringARB(HDC dc) override;
    int wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes,
        unsigned int maxFormats, int* formats, unsigned int* formatCount) override;
    HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC shareContext, const int* attributes) override;

    // The window's surface follows it: the next frame is drawn at the new size.
    void WindowResized(HWND window, int width, int height);
    // The window is gone (called before its native surface goes): its device
    // context draws nothing any more, and keeps its record for ReleaseDC.
    void WindowDestroyed(HWND window);

protected:
    // The display, opened on the first call; null (said once) when this
    // window system's GL cannot be drawn.
    virtual const TEglDisplay* Display() = 0;
    // A device context for the window, its size that of the window's client
    // area, or null when the window is none of this window system's.
    virtual TEglDeviceContext* NewDeviceContext(HWND window) = 0;
    virtual void DeleteDeviceContext(TEglDeviceContext* dc) = 0;
    // The window's surface in the format at the device context's size, or
    // EGL_NO_SURFACE; it is presented by PresentCall from then on.
    virtual EGLSurface NewWindowSurface(TEglDeviceContext& dc, const TEglPixelFormat& format) = 0;
    virtual TPresentCall PresentCall(const TEglDeviceContext& dc) const = 0;
    // The surface to draw in once the device context's size has changed:
    // dc.Surface where it follows the window by itself (or could not follow),
    // else a new one, which is bound and the old destroyed.
    virtual EGLSurface ResizedWindowSurface(TEglDeviceContext& dc, const TEglPixelFormat& format) = 0;
    // After EGL's surface has gone: what the window system made for it goes too.
    virtual void WindowSurfaceDestroyed(TEglDeviceContext& dc) = 0;
    // Whether the swap interval can be set (WGL_EXT_swap_control).
    virtual bool SwapControl() const = 0;

    // The display, for a device context that can still draw.
    const TEglDisplay* UsableDisplay(const TEglDeviceContext* dc);
    void ReleaseCurrent();

private:
    void DestroySurface(TEglDeviceContext& dc);
    HGLRC NewContext(TEglDeviceContext* dc, EGLContext share, const EGLint* attributes);

    std::map<HWND, TEglDeviceContext*> FDeviceContexts;
    std::string FExtensions;
};
