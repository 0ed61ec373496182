/*
 * Draws GL into windows through EGL behind WGL-shaped calls. GetDC makes one record per window,
 * SetPixelFormat gives it a surface, a context is then created for that format, and wglMakeCurrent
 * binds the two. The record map finds a window's device context again, and GlCurrent holds the
 * pair that is current and is cleared before either half of it is freed. Resizes and window
 * destruction come in from the window system and act on the same records.
 */
#ifndef _WIN32

#include "EglGl.h"

#include "OpenGL.h"

#include <vector>

// A null or dead device context is turned down before Display() is called, so asking with one does
// not open the display.
const TEglDisplay* TEglGl::UsableDisplay(const TEglDeviceContext* dc)
{
    return dc && !dc->Dead ? Display() : nullptr;
}

HDC TEglGl::GetDC(HWND window)
{
    // A window has one record, shared by repeated calls and not counted: the first ReleaseDC frees
    // it for all holders.
    auto known = FDeviceContexts.find(window);
    if (known != FDeviceContexts.end())
        return known->second;
    TEglDeviceContext* dc = NewDeviceContext(window);
    // A window the hook refuses is not entered in the map, so a later call asks again.
    if (!dc)
        return nullptr;
    dc->Backend = this;
    dc->Window = window;
    FDeviceContexts.emplace(window, dc);
    return dc;
}

void TEglGl::ReleaseCurrent()
{
    // Another backend's context is that backend's to release.
    if (!GlCurrent.Context || GlCurrent.Context->Backend != this)
        return;
    // GlCurrent is cleared below even when there is no display to tell, so the record and EGL
    // agree that nothing is current.
    if (const TEglDisplay* display = Display())
        display->Egl->eglMakeCurrent(display->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    GlCurrent = {};
}

void TEglGl::DestroySurface(TEglDeviceContext& dc)
{
    // EGL puts off destroying a surface that is still current, so it is released first; that also
    // keeps GlCurrent from pointing at a record about to be freed.
    if (GlCurrent.DeviceContext == &dc)
        ReleaseCurrent();
    dc.Present = nullptr;
    if (dc.Surface == EGL_NO_SURFACE)
        return;
    // Display() rather than UsableDisplay(), as WindowDestroyed marks the record dead before it
    // comes here.
    if (const TEglDisplay* display = Display())
        display->Egl->eglDestroySurface(display->Display, dc.Surface);
    // Cleared before the hook runs, and what makes a second call return early: WindowDestroyed
    // then ReleaseDC destroys the surface once.
    dc.Surface = EGL_NO_SURFACE;
    WindowSurfaceDestroyed(dc);
}

int TEglGl::ReleaseDC(HWND window, HDC handle)
{
    TEglDeviceContext* dc = EglRecord(handle);
    // A dead record has lost its window handle and its place in the map, so the window is
    // compared, and the map entry erased, for live ones only.
    if (!dc || dc->Backend != this || (!dc->Dead && dc->Window != window))
        return 0;
    DestroySurface(*dc);
    if (!dc->Dead)
        FDeviceContexts.erase(dc->Window);
    DeleteDeviceContext(dc);
    return 1;
}

int TEglGl::ChoosePixelFormat(HDC handle, const PIXELFORMATDESCRIPTOR* request)
{
    const TEglDisplay* display = UsableDisplay(EglRecord(handle));
    if (!display || !request)
        return 0;
    return ClosestPixelFormat(display->Choices, *request, 0);
}

int TEglGl::SetPixelFormat(HDC handle, int format, const PIXELFORMATDESCRIPTOR* request)
{
    (void)request; // the format says it all
    TEglDeviceContext* dc = EglRecord(handle);
    const TEglDisplay* display = UsableDisplay(dc);
    const TEglPixelFormat* chosen = display ? display->Format(format) : nullptr;
    // The format can be set once: any later call fails, even with the same number. Formats that
    // draw to bitmaps only are refused, as a window surface is to be made from it.
    if (!chosen || dc->PixelFormat != 0 || !(chosen->Description.dwFlags & PFD_DRAW_TO_WINDOW))
        return 0;
    EGLSurface surface = NewWindowSurface(*dc, *chosen);
    if (surface == EGL_NO_SURFACE)
        return 0;
    // Written only once the surface exists, so after a failure PixelFormat is still 0 and another
    // format can be tried.
    dc->Surface = surface;
    dc->Present = PresentCall(*dc);
    dc->PixelFormat = format;
    return 1;
}

int TEglGl::DescribePixelFormat(HDC handle, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description)
{
    const TEglDisplay* display = UsableDisplay(EglRecord(handle));
    if (!display)
        return 0;
    // Formats are numbered from 1, so the count is also the highest valid number; a null
    // description asks for the count alone.
    int count = static_cast<int>(display->Formats.size());
    if (!description)
        return count;
    return CopyPixelFormatDescription(display->Format(format), count, bytes, description);
}

int TEglGl::GetPixelFormat(HDC handle)
{
    const TEglDeviceContext* dc = EglRecord(handle);
    return dc && !dc->Dead ? dc->PixelFormat : 0;
}

int TEglGl::SwapBuffers(HDC dc) { return PresentFrameOf(dc); }

// The caller has checked that there is a display and that a pixel format is set; neither is tested
// here. The record returned is freed by wglDeleteContext.
HGLRC TEglGl::NewContext(TEglDeviceContext* dc, EGLContext share, const EGLint* attributes)
{
    const TEglDisplay* display = Display();
    const TEglPixelFormat* format = display->Format(dc->PixelFormat);
    // EGL's current API is OpenGL ES until another is bound, and eglCreateContext makes a context
    // of the current one.
    display->Egl->eglBindAPI(EGL_OPENGL_API);
    EGLContext context = display->Egl->eglCreateContext(display->Display, format->Config, share, attributes);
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
    const EGLint defaults[] = { EGL_NONE };
    return NewContext(dc, EGL_NO_CONTEXT, defaults);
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
    // The list is name and value pairs ended by a 0 name, and null counts as empty. For example {
    // major, 3, minor, 2, 0 } becomes { EGL major, 3, EGL minor, 2, EGL_NONE }. A name not listed
    // here fails the whole call before EGL is asked for anything.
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
    // On failure eglCreateContext is the last EGL call made in there, so the eglGetError below
    // reports on it; an EGL call put between them would overwrite the error.
    HGLRC rc = NewContext(dc, share, egl.data());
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
    // No context means release, which succeeds whatever the device context is and even when
    // nothing was current.
    if (!context) {
        ReleaseCurrent();
        return 1;
    }
    // As on the platform modelled, a failed call leaves no context current.
    const TEglDisplay* display = UsableDisplay(dc);
    // A context needs a surface, so this fails until SetPixelFormat has succeeded. The one surface
    // serves for both drawing and reading.
    if (!display || dc->Surface == EGL_NO_SURFACE
        || !display->Egl->eglMakeCurrent(display->Display, dc->Surface, dc->Surface, context->Context)) {
        ReleaseCurrent();
        return 0;
    }
    // Recorded only after EGL has accepted the pair.
    GlCurrent = { dc, context };
    return 1;
}

int TEglGl::wglDeleteContext(HGLRC deleted)
{
    TEglRenderingContext* context = EglRecord(deleted);
    const TEglDisplay* display = Display();
    if (!context || !display)
        return 0;
    // EGL keeps a current context alive until it is released, and GlCurrent would go on pointing
    // at the record deleted below.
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
    // Built once and then left unchanged, so the pointer returned stays valid for later callers.
    // An unusable device context gets the empty string above and does not fill it.
    if (FExtensions.empty()) {
        FExtensions = "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_create_context "
                      "WGL_ARB_create_context_profile WGL_ARB_multisample";
        if (display->SrgbSurfaces)
            FExtensions += " WGL_ARB_framebuffer_sRGB";
        if (SwapControl())
            FExtensions += " WGL_EXT_swap_control";
    }
    return FExtensions.c_str();
}

int TEglGl::wglChoosePixelFormatARB(HDC handle, const int* intAttributes, const float* floatAttributes,
    unsigned int maxFormats, int* formats, unsigned int* formatCount)
{
    (void)floatAttributes; // none of the float attributes is ranked here
    // Zeroed first, so a call that fails below still leaves a defined count.
    if (formatCount)
        *formatCount = 0;
    const TEglDisplay* display = UsableDisplay(EglRecord(handle));
    if (!display) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return ChoosePixelFormatsByAttributes(display->Choices, intAttributes, 0, maxFormats, formats, formatCount);
}

void TEglGl::WindowResized(HWND window, int width, int height)
{
    auto known = FDeviceContexts.find(window);
    if (known == FDeviceContexts.end())
        return;
    TEglDeviceContext& dc = *known->second;
    if (dc.Width == width && dc.Height == height)
        return;
    // The size is kept even without a surface, since SetPixelFormat later makes one at the
    // record's size.
    dc.Width = width;
    dc.Height = height;
    if (dc.Surface == EGL_NO_SURFACE)
        return;
    const TEglDisplay* display = Display();
    const TEglPixelFormat* format = display ? display->Format(dc.PixelFormat) : nullptr;
    if (!format)
        return;
    EGLSurface resized = ResizedWindowSurface(dc, *format);
    // The same surface back means there is nothing to bind or destroy; going on would destroy the
    // one in use.
    if (resized == EGL_NO_SURFACE || resized == dc.Surface)
        return;
    // The order matters: the record takes the new surface, the current context moves to it, and
    // only then is the old one destroyed. If the move fails, the context is released rather than
    // left on the old surface.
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
    dc.Dead = true;
    // Done while the record still has its window, so the hook that frees the window system's part
    // can read it.
    DestroySurface(dc);
    dc.Window = nullptr;
    FDeviceContexts.erase(known);
}

#endif
