// The Win32 backend's GL: the system's own calls (GDI, OPENGL32 and the
// driver's WGL extensions), so that code asking the boundary gets what a
// Win32 host calling them gets. The panel calls the free names directly.
#include "GlBackend.h"

#include "Win32WindowSystem.h"

namespace {
class TWin32Gl final : public TGlBackend {
public:
    HDC GetDC(HWND window) override { return ::GetDC(window); }
    int ReleaseDC(HWND window, HDC dc) override { return ::ReleaseDC(window, dc); }
    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) override
    {
        return ::ChoosePixelFormat(dc, request);
    }
    int SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request) override
    {
        return ::SetPixelFormat(dc, format, request);
    }
    int DescribePixelFormat(HDC dc, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description) override
    {
        return ::DescribePixelFormat(dc, format, bytes, description);
    }
    int GetPixelFormat(HDC dc) override { return ::GetPixelFormat(dc); }
    int SwapBuffers(HDC dc) override { return ::SwapBuffers(dc); }
    HGLRC wglCreateContext(HDC dc) override { return ::wglCreateContext(dc); }
    int wglMakeCurrent(HDC dc, HGLRC context) override { return ::wglMakeCurrent(dc, context); }
    int wglDeleteContext(HGLRC context) override { return ::wglDeleteContext(context); }
    HGLRC wglGetCurrentContext() override { return ::wglGetCurrentContext(); }
    HDC wglGetCurrentDC() override { return ::wglGetCurrentDC(); }
    PROC wglGetProcAddress(const char* name) override { return ::wglGetProcAddress(name); }
    const char* wglGetExtensionsStringARB(HDC dc) override { return ::wglGetExtensionsStringARB(dc); }
    int wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes,
        unsigned int maxFormats, int* formats, unsigned int* formatCount) override
    {
        return ::wglChoosePixelFormatARB(dc, intAttributes, floatAttributes, maxFormats, formats, formatCount);
    }
    HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC shareContext, const int* attributes) override
    {
        return ::wglCreateContextAttribsARB(dc, shareContext, attributes);
    }
    int wglSwapIntervalEXT(int interval) override { return ::wglSwapIntervalEXT(interval); }
    int wglGetSwapIntervalEXT() override { return ::wglGetSwapIntervalEXT(); }
};
}

TGlBackend& Win32GlBackend()
{
    // Never destroyed: forms destroyed by static destructors may still ask for it.
    static TWin32Gl* backend = new TWin32Gl;
    return *backend;
}
