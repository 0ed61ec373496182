// The null backend's GL on EGL: Mesa's surfaceless platform, desktop GL, and
// a pbuffer of each window's size to draw in. The formats are EGL's
// configurations, ranked as every backend ranks its own (PixelFormatChoice.h).
#ifndef _WIN32

#include "NullGl.h"

#include "EglLibrary.h"
#include "Messages.h"
#include "NullWindowSystem.h"
#include "OpenGL.h"
#include "PixelFormatChoice.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {
struct TEglPixelFormat : TPixelFormat {
    EGLConfig Config = nullptr;
};

struct TEglDeviceContext : TDeviceContext {
    // The surface SwapBuffers presents; none until a pixel format is set.
    EGLSurface Surface = EGL_NO_SURFACE;
    HWND Window = nullptr;
    int PixelFormat = 0;
    int Width = 1;
    int Height = 1;
    bool Dead = false;
};

struct TEglRenderingContext : TRenderingContext {
    EGLContext Context = EGL_NO_CONTEXT;
    EGLConfig Config = nullptr;
};

TEglDeviceContext* EglRecord(HDC dc) { return static_cast<TEglDeviceContext*>(dc); }
TEglRenderingContext* EglRecord(HGLRC rc) { return static_cast<TEglRenderingContext*>(rc); }



// What the null display's windows are drawn in: 8 bits a channel, as on the
// usual screen. A window's format has its visual's channels on a real
// window system, and with these the same drawing gives the same pixels.
constexpr int WindowChannelBits = 8;

// The display and its formats: the linear ones in EGL's order, then, where
// surfaces can be sRGB, each window format once more with an sRGB surface.
struct TEglDisplay {
    const TEglLibrary* Egl = nullptr;
    EGLDisplay Display = EGL_NO_DISPLAY;
    std::vector<TEglPixelFormat> Formats;
    bool SrgbSurfaces = false;
};

int ConfigAttribute(const TEglDisplay& display, EGLConfig config, EGLint attribute)
{
    EGLint value = 0;
    return display.Egl->eglGetConfigAttrib(display.Display, config, attribute, &value) ? value : 0;
}

std::optional<TEglPixelFormat> DescribeConfig(const TEglDisplay& display, EGLConfig config)
{
    auto attribute = [&](EGLint name) { return ConfigAttribute(display, config, name); };
    if (!(attribute(EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT) || !(attribute(EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT)
        || attribute(EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER)
        return std::nullopt;
    TEglPixelFormat format;
    format.Config = config;
    format.Samples = attribute(EGL_SAMPLES);
    format.Slow = attribute(EGL_CONFIG_CAVEAT) == EGL_SLOW_CONFIG;
    int red = attribute(EGL_RED_SIZE);
    int green = attribute(EGL_GREEN_SIZE);
    int blue = attribute(EGL_BLUE_SIZE);
    auto byte = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    PIXELFORMATDESCRIPTOR& d = format.Description;
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    // A pbuffer has one buffer, which SwapBuffers presents: to the panel
    // that is a double-buffered window's back buffer.
    d.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    bool windowChannels = red == WindowChannelBits && green == WindowChannelBits && blue == WindowChannelBits;
    d.dwFlags |= windowChannels ? PFD_DRAW_TO_WINDOW : PFD_DRAW_TO_BITMAP;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = byte(red + green + blue);
    d.cRedBits = byte(red);
    d.cGreenBits = byte(green);
    d.cBlueBits = byte(blue);
    d.cAlphaBits = byte(attribute(EGL_ALPHA_SIZE));
    d.cGreenShift = byte(blue);
    d.cRedShift = byte(blue + green);
    d.cAlphaShift = byte(red + green + blue);
    d.cDepthBits = byte(attribute(EGL_DEPTH_SIZE));
    d.cStencilBits = byte(attribute(EGL_STENCIL_SIZE));
    d.iLayerType = PFD_MAIN_PLANE;
    return format;
}

void SayGlMissing(const std::string& why)
{
    std::fprintf(stderr, "%s\n", LayerMessage(TMessageId::OffScreenGlMissing, why).c_str());
}

// Null, said once on standard error with what is missing, where this
// machine has no EGL that renders without a display.
std::optional<TEglDisplay> OpenDisplay()
{
    TEglDisplay display;
    std::string failure;
    display.Egl = EglLibrary(failure);
    if (!display.Egl) {
        SayGlMissing(failure);
        return std::nullopt;
    }
    const TEglLibrary& egl = *display.Egl;
    const char* clientExtensions = egl.eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!egl.eglGetPlatformDisplayEXT || !ExtensionListed(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        SayGlMissing("EGL has no EGL_MESA_platform_surfaceless");
        return std::nullopt;
    }
    display.Display = egl.eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display.Display == EGL_NO_DISPLAY || !egl.eglInitialize(display.Display, &major, &minor)) {
        SayGlMissing("EGL's surfaceless platform cannot be initialised");
        return std::nullopt;
    }
    if (!egl.eglBindAPI(EGL_OPENGL_API)) {
        SayGlMissing("EGL's surfaceless platform has no desktop OpenGL");
        return std::nullopt;
    }
    display.SrgbSurfaces = ExtensionListed(egl.eglQueryString(display.Display, EGL_EXTENSIONS), "EGL_KHR_gl_colorspace");
    EGLint count = 0;
    egl.eglGetConfigs(display.Display, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0)
        egl.eglGetConfigs(display.Display, configs.data(), count, &count);
    configs.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (EGLConfig config : configs)
        if (std::optional<TEglPixelFormat> format = DescribeConfig(display, config))
            display.Formats.push_back(*format);
    if (display.SrgbSurfaces) {
        std::size_t linear = display.Formats.size();
        for (std::size_t i = 0; i < linear; ++i) {
            if (!(display.Formats[i].Description.dwFlags & PFD_DRAW_TO_WINDOW))
                continue;
            TEglPixelFormat srgb = display.Formats[i];
            srgb.Srgb = true;
            display.Formats.push_back(srgb);
        }
    }
    if (display.Formats.empty()) {
        SayGlMissing("EGL's surfaceless platform has no configuration for desktop OpenGL in a pbuffer");
        return std::nullopt;
    }
    return display;
}

// Never destroyed: panels destroyed by static destructors still delete their contexts.
const TEglDisplay* Display()
{
    static const TEglDisplay* display = [] {
        std::optional<TEglDisplay> opened = OpenDisplay();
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
    const TEglDisplay* display = Display();
    display->Egl->eglSwapBuffers(display->Display, dc->Surface);
}

class TEglGl final : public TNullGl {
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
    int wglSwapIntervalEXT(int interval) override;
    int wglGetSwapIntervalEXT() override { return 0; }

    void WindowResized(HWND window, int width, int height) override;
    void WindowDestroyed(HWND window) override;

private:
    // The display, for a device context that can still draw.
    const TEglDisplay* UsableDisplay(const TEglDeviceContext* dc) const;
    const TEglPixelFormat* FormatOf(int format) const;
    void ReleaseCurrent();
    void DestroySurface(TEglDeviceContext& dc);
    EGLSurface NewSurface(const TEglPixelFormat& format, int width, int height) const;
    HGLRC NewContext(TEglDeviceContext* dc, EGLContext share, const std::vector<EGLint>& attributes);

    std::map<HWND, TEglDeviceContext*> FDeviceContexts;
};

const TEglDisplay* TEglGl::UsableDisplay(const TEglDeviceContext* dc) const
{
    return dc && !dc->Dead ? Display() : nullptr;
}

const TEglPixelFormat* TEglGl::FormatOf(int format) const
{
    const TEglDisplay* display = Display();
    if (!display || format < 1 || static_cast<std::size_t>(format) > display->Formats.size())
        return nullptr;
    return &display->Formats[static_cast<std::size_t>(format) - 1];
}

HDC TEglGl::GetDC(HWND window)
{
    TNullWindowSystem* windows = NullWindowSystem();
    const TNullWindow* record = windows ? windows->Record(window) : nullptr;
    if (!record)
        return nullptr;
    auto known = FDeviceContexts.find(window);
    if (known != FDeviceContexts.end())
        return known->second;
    auto* dc = new TEglDeviceContext;
    dc->Backend = this;
    dc->Window = window;
    dc->Width = record->Width;
    dc->Height = record->Height;
    FDeviceContexts.emplace(window, dc);
    return dc;
}

void TEglGl::ReleaseCurrent()
{
    // Another backend's context is that backend's to release.
    if (!GlCurrent.Context || GlCurrent.Context->Backend != this)
        return;
    if (const TEglDisplay* display = Display())
        display->Egl->eglMakeCurrent(display->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    GlCurrent = {};
}

void TEglGl::DestroySurface(TEglDeviceContext& dc)
{
    if (GlCurrent.DeviceContext == &dc)
        ReleaseCurrent();
    if (dc.Surface != EGL_NO_SURFACE)
        if (const TEglDisplay* display = Display())
            display->Egl->eglDestroySurface(display->Display, dc.Surface);
    dc.Surface = EGL_NO_SURFACE;
    dc.Present = nullptr;
}

int TEglGl::ReleaseDC(HWND window, HDC handle)
{
    TEglDeviceContext* dc = EglRecord(handle);
    if (!dc || (!dc->Dead && dc->Window != window))
        return 0;
    DestroySurface(*dc);
    if (!dc->Dead)
        FDeviceContexts.erase(dc->Window);
    delete dc;
    return 1;
}

int TEglGl::ChoosePixelFormat(HDC handle, const PIXELFORMATDESCRIPTOR* request)
{
    const TEglDisplay* display = UsableDisplay(EglRecord(handle));
    if (!display || !request)
        return 0;
    std::vector<TPixelFormat> formats(display->Formats.begin(), display->Formats.end());
    return ClosestPixelFormat(formats, *request, 0);
}

EGLSurface TEglGl::NewSurface(const TEglPixelFormat& format, int width, int height) const
{
    const TEglDisplay* display = Display();
    std::vector<EGLint> attributes = { EGL_WIDTH, std::max(1, width), EGL_HEIGHT, std::max(1, height) };
    if (format.Srgb)
        attributes.insert(attributes.end(), { EGL_GL_COLORSPACE_KHR, EGL_GL_COLORSPACE_SRGB_KHR });
    attributes.push_back(EGL_NONE);
    return display->Egl->eglCreatePbufferSurface(display->Display, format.Config, attributes.data());
}

int TEglGl::SetPixelFormat(HDC handle, int format, const PIXELFORMATDESCRIPTOR* request)
{
    (void)request; // the format says it all
    TEglDeviceContext* dc = EglRecord(handle);
    const TEglPixelFormat* chosen = UsableDisplay(dc) ? FormatOf(format) : nullptr;
    if (!chosen || dc->PixelFormat != 0 || !(chosen->Description.dwFlags & PFD_DRAW_TO_WINDOW))
        return 0;
    EGLSurface surface = NewSurface(*chosen, dc->Width, dc->Height);
    if (surface == EGL_NO_SURFACE)
        return 0;
    dc->Surface = surface;
    dc->Present = PresentFrame;
    dc->PixelFormat = format;
    return 1;
}

int TEglGl::DescribePixelFormat(HDC handle, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description)
{
    const TEglDisplay* display = UsableDisplay(EglRecord(handle));
    if (!display)
        return 0;
    int count = static_cast<int>(display->Formats.size());
    if (!description)
        return count;
    return CopyPixelFormatDescription(FormatOf(format), count, bytes, description);
}

int TEglGl::GetPixelFormat(HDC handle)
{
    const TEglDeviceContext* dc = EglRecord(handle);
    return dc && !dc->Dead ? dc->PixelFormat : 0;
}

int TEglGl::SwapBuffers(HDC dc) { return PresentFrameOf(dc); }

HGLRC TEglGl::NewContext(TEglDeviceContext* dc, EGLContext share, const std::vector<EGLint>& attributes)
{
    const TEglDisplay* display = Display();
    const TEglPixelFormat* format = FormatOf(dc->PixelFormat);
    display->Egl->eglBindAPI(EGL_OPENGL_API);
    EGLContext context = display->Egl->eglCreateContext(display->Display, format->Config, share, attributes.data());
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    auto* rc = new TEglRenderingContext;
    rc->Backend = this;
    rc->Context = context;
    rc->Config = format->Config;
    return rc;
}

HGLRC TEglGl::wglCreateContext(HDC handle)
{
    TEglDeviceContext* dc = EglRecord(handle);
    if (!UsableDisplay(dc) || dc->PixelFormat == 0)
        return nullptr;
    // EGL gives the highest compatibility version the driver has, as GLX's legacy context does.
    return NewContext(dc, EGL_NO_CONTEXT, { EGL_NONE });
}

HGLRC TEglGl::wglCreateContextAttribsARB(HDC handle, HGLRC sharing, const int* attributes)
{
    TEglDeviceContext* dc = EglRecord(handle);
    const TEglDisplay* display = UsableDisplay(dc);
    if (!display || dc->PixelFormat == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // EGL_KHR_create_context's names differ, but its bits are WGL's.
    std::vector<EGLint> egl;
    bool profileAsked = false;
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        switch (a[0]) {
        case WGL_CONTEXT_MAJOR_VERSION_ARB: egl.insert(egl.end(), { EGL_CONTEXT_MAJOR_VERSION_KHR, a[1] }); break;
        case WGL_CONTEXT_MINOR_VERSION_ARB: egl.insert(egl.end(), { EGL_CONTEXT_MINOR_VERSION_KHR, a[1] }); break;
        case WGL_CONTEXT_FLAGS_ARB: egl.insert(egl.end(), { EGL_CONTEXT_FLAGS_KHR, a[1] }); break;
        case WGL_CONTEXT_PROFILE_MASK_ARB:
            profileAsked = true;
            egl.insert(egl.end(), { EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, a[1] });
            break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
        }
    }
    egl.push_back(EGL_NONE);
    EGLContext share = sharing ? EglRecord(sharing)->Context : EGL_NO_CONTEXT;
    HGLRC rc = NewContext(dc, share, egl);
    if (!rc) {
        // A profile the driver lacks is an attribute it refuses; a version, a mismatch.
        EGLint error = display->Egl->eglGetError();
        SetLastError(profileAsked && error == EGL_BAD_ATTRIBUTE ? ERROR_INVALID_PROFILE_ARB : ERROR_INVALID_VERSION_ARB);
    }
    return rc;
}

int TEglGl::wglMakeCurrent(HDC handle, HGLRC madeCurrent)
{
    TEglDeviceContext* dc = EglRecord(handle);
    TEglRenderingContext* context = EglRecord(madeCurrent);
    if (!context) {
        ReleaseCurrent();
        return 1;
    }
    // As on the platform modelled, a failed call leaves no context current.
    const TEglDisplay* display = UsableDisplay(dc);
    if (!display || dc->Surface == EGL_NO_SURFACE
        || !display->Egl->eglMakeCurrent(display->Display, dc->Surface, dc->Surface, context->Context)) {
        ReleaseCurrent();
        return 0;
    }
    GlCurrent = { dc, context };
    return 1;
}

int TEglGl::wglDeleteContext(HGLRC deleted)
{
    TEglRenderingContext* context = EglRecord(deleted);
    const TEglDisplay* display = Display();
    if (!context || !display)
        return 0;
    if (GlCurrent.Context == context)
        ReleaseCurrent();
    display->Egl->eglDestroyContext(display->Display, context->Context);
    delete context;
    return 1;
}

PROC TEglGl::wglGetProcAddress(const char* name)
{
    // The names are looked up once a driver is there to give them.
    const TEglDisplay* display = Display();
    return display ? reinterpret_cast<PROC>(display->Egl->eglGetProcAddress(name)) : nullptr;
}

const char* TEglGl::wglGetExtensionsStringARB(HDC handle)
{
    const TEglDisplay* display = UsableDisplay(EglRecord(handle));
    if (!display)
        return "";
    // No swap control: an off-screen surface has no vertical blank to wait for.
    return display->SrgbSurfaces ? "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_create_context "
                                   "WGL_ARB_create_context_profile WGL_ARB_multisample WGL_ARB_framebuffer_sRGB"
                                 : "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_create_context "
                                   "WGL_ARB_create_context_profile WGL_ARB_multisample";
}

int TEglGl::wglChoosePixelFormatARB(HDC handle, const int* intAttributes, const float* floatAttributes,
    unsigned int maxFormats, int* formats, unsigned int* formatCount)
{
    (void)floatAttributes; // none of the float attributes is ranked here
    if (formatCount)
        *formatCount = 0;
    const TEglDisplay* display = UsableDisplay(EglRecord(handle));
    if (!display) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<TPixelFormat> all(display->Formats.begin(), display->Formats.end());
    return ChoosePixelFormatsByAttributes(all, intAttributes, 0, maxFormats, formats, formatCount);
}

int TEglGl::wglSwapIntervalEXT(int interval)
{
    (void)interval;
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

void TEglGl::WindowResized(HWND window, int width, int height)
{
    auto known = FDeviceContexts.find(window);
    if (known == FDeviceContexts.end())
        return;
    TEglDeviceContext& dc = *known->second;
    if (dc.Width == width && dc.Height == height)
        return;
    dc.Width = width;
    dc.Height = height;
    const TEglPixelFormat* format = FormatOf(dc.PixelFormat);
    if (!format || dc.Surface == EGL_NO_SURFACE)
        return;
    // A pbuffer keeps its size: the window gets a new one, bound in place of the old.
    EGLSurface resized = NewSurface(*format, width, height);
    if (resized == EGL_NO_SURFACE)
        return;
    const TEglDisplay* display = Display();
    EGLSurface old = dc.Surface;
    dc.Surface = resized;
    if (GlCurrent.DeviceContext == &dc
        && !display->Egl->eglMakeCurrent(display->Display, resized, resized, EglRecord(GlCurrent.Context)->Context))
        ReleaseCurrent();
    display->Egl->eglDestroySurface(display->Display, old);
}

void TEglGl::WindowDestroyed(HWND window)
{
    auto known = FDeviceContexts.find(window);
    if (known == FDeviceContexts.end())
        return;
    // The record stays for ReleaseDC, which frees dead ones.
    TEglDeviceContext& dc = *known->second;
    DestroySurface(dc);
    dc.Dead = true;
    dc.Window = nullptr;
    FDeviceContexts.erase(known);
}
}

TNullGl* NullGlBackend()
{
    // Never destroyed: forms destroyed by static destructors still release their windows' GL.
    static TEglGl* backend = new TEglGl;
    return backend;
}

#else

#include "NullGl.h"

TNullGl* NullGlBackend() { return nullptr; }

#endif
