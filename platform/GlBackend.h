// The GL half of the window-system boundary: what a backend does for the
// WGL-shaped calls of WinApi.h. Each backend that renders offers one
// (TWindowSystem::Gl()): X11 with GLX, the null backend with EGL off screen,
// Win32 with the system's own calls. Outside Windows the free functions of
// WinApi.h forward to it: those given a device or rendering context to the
// backend that made it, the others to the connection's. Under _WIN32 the
// free names are the system's and the panel calls them directly; the
// backend's object is there for code that asks the boundary.
//
// The methods mean what the free functions of the same names mean (see
// WinApi.h), for handles of this backend. Outside Windows the backend that
// makes a context current writes it to GlCurrent, which wglGetCurrentContext
// reads without a call to the backend: a frame asks for it.
#pragma once

#include "WinApi.h"

class TGlBackend {
public:
    virtual ~TGlBackend() = default;

    virtual HDC GetDC(HWND window) = 0;
    virtual int ReleaseDC(HWND window, HDC dc) = 0;
    virtual int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) = 0;
    virtual int SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request) = 0;
    virtual int DescribePixelFormat(HDC dc, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description) = 0;
    virtual int GetPixelFormat(HDC dc) = 0;
    // What the free SwapBuffers does with TDeviceContext::Present, for code
    // that asks the boundary.
    virtual int SwapBuffers(HDC dc) = 0;

    virtual HGLRC wglCreateContext(HDC dc) = 0;
    virtual int wglMakeCurrent(HDC dc, HGLRC context) = 0;
    virtual int wglDeleteContext(HGLRC context) = 0;
    virtual HGLRC wglGetCurrentContext() = 0;
    virtual HDC wglGetCurrentDC() = 0;
    virtual PROC wglGetProcAddress(const char* name) = 0;

    virtual const char* wglGetExtensionsStringARB(HDC dc) = 0;
    virtual int wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes,
        unsigned int maxFormats, int* formats, unsigned int* formatCount) = 0;
    virtual HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC shareContext, const int* attributes) = 0;
    virtual int wglSwapIntervalEXT(int interval) = 0;
    virtual int wglGetSwapIntervalEXT() = 0;
    // GlDriverLoadFailure of WinApi.h: a backend whose GL cannot lack its
    // driver (the system's own, or one it has already opened) says nothing.
    virtual std::string GlDriverLoadFailure(HDC dc)
    {
        (void)dc;
        return {};
    }
};

#ifndef _WIN32
// What every backend's device and rendering context records begin with:
// the backend that made them, which the free functions forward to.
struct TDeviceContext {
    TGlBackend* Backend = nullptr;
    // The frame path of SwapBuffers, set by the backend while the device
    // context can present (a format set, the window alive), null otherwise:
    // one call a frame, with no lookup and no virtual dispatch.
    void (*Present)(TDeviceContext* dc) = nullptr;
};
struct TRenderingContext {
    TGlBackend* Backend = nullptr;
};

// The thread's current context and the device context it draws on (the
// calls run on the message loop's thread alone), as the backend that made
// them current left them; null when none is.
struct TGlCurrent {
    HDC DeviceContext = nullptr;
    HGLRC Context = nullptr;
};
extern TGlCurrent GlCurrent;

// SwapBuffers outside Windows, whichever backend made the device context.
inline int PresentFrameOf(HDC dc)
{
    if (!dc || !dc->Present)
        return 0;
    dc->Present(dc);
    return 1;
}
#endif
