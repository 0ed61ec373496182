// The records behind the WGL-shaped handles, and the pixel formats they are
// chosen from. Included only by the Glx files of this folder.
#pragma once

#include "GlBackend.h"
#include "PixelFormatChoice.h"
#include "X11Internal.h"

#include <GL/glx.h>

#include <vector>

// One per window (TBackendWindow::GlSurface). Present reads only the
// first fields, so a frame costs no lookup. Present is null until a pixel
// format is set, and again once the window is gone: SwapBuffers then
// returns 0 without calling GLX.
struct TGlxDeviceContext : TDeviceContext {
    Display* XDisplay = nullptr;
    GLXDrawable Drawable = 0;
    bool Dead = false;
    TBackendWindow* Window = nullptr;
    int PixelFormat = 0;
    GLXFBConfig Config = nullptr;
};

struct TGlxRenderingContext : TRenderingContext {
    Display* XDisplay = nullptr;
    GLXContext Context = nullptr;
    std::uint8_t PixelType = PFD_TYPE_RGBA;
};

// A GLX format: the chooser's figures and the configuration they describe.
struct TGlxPixelFormat : TPixelFormat {
    GLXFBConfig Config = nullptr;
};

// The WGL-shaped calls on GLX, the X11 backend's GL.
class TGlxBackend final : public TGlBackend {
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
    HGLRC wglGetCurrentContext() override;
    HDC wglGetCurrentDC() override;
    PROC wglGetProcAddress(const char* name) override;
    const char* wglGetExtensionsStringARB(HDC dc) override;
    int wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes,
        unsigned int maxFormats, int* formats, unsigned int* formatCount) override;
    HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC shareContext, const int* attributes) override;
    int wglSwapIntervalEXT(int interval) override;
    int wglGetSwapIntervalEXT() override;
    std::string GlDriverLoadFailure(HDC dc) override;
};
TGlxBackend& GlxBackend();

// The records behind handles of this backend.
inline TGlxDeviceContext* GlxRecord(HDC dc) { return static_cast<TGlxDeviceContext*>(dc); }
inline TGlxRenderingContext* GlxRecord(HGLRC rc) { return static_cast<TGlxRenderingContext*>(rc); }

// The screen's formats are numbered from 1 in the server's own order, the
// same on every call. None where the server has no usable GLX (the
// extension missing, or older than 1.3).
int GlxPixelFormatCount(Display* display, int screen);
// Format number `format`, described; nullptr when there is no such format.
const TGlxPixelFormat* GlxPixelFormat(Display* display, int screen, int format);
// The number of the format closest to the request (ClosestPixelFormat
// over all of them), or 0.
int GlxChoosePixelFormat(Display* display, int screen, const PIXELFORMATDESCRIPTOR& request, VisualID preferredVisual);

// Whether the GLX extensions string of the display (what both the server and
// the client library offer) names the extension.
bool GlxHasExtension(Display* display, int screen, const char* name);

// The context made current by wglMakeCurrent, if any (the GLX side's view of it is not asked).
TGlxRenderingContext* GlxCurrentContext();
TGlxDeviceContext* GlxCurrentDeviceContext();
// Unbinds the current context, when one is current (used when its window goes).
void GlxReleaseCurrent();
