// Device contexts and pixel formats of the WGL-shaped calls, on GLX.
#include "WinApi.h"

#include "GlxSurface.h"

#include <algorithm>

namespace {
// The window goes before the GL side lets go of it: unbind it if it is
// current, and leave the record for ReleaseDC, which frees dead ones.
void ForgetDestroyedWindow(TBackendWindow* window)
{
    auto* dc = static_cast<TGlxDeviceContext*>(window->GlSurface);
    if (!dc)
        return;
    if (GlxCurrentDeviceContext() == dc)
        GlxReleaseCurrent();
    dc->Present = nullptr;
    dc->Dead = true;
    dc->Window = nullptr;
    window->GlSurface = nullptr;
}

bool Usable(const TGlxDeviceContext* dc) { return dc && !dc->Dead && X11Connected() && dc->XDisplay == X11Display(); }

// The per-frame path: no lookup, no error trap, no round trip.
void PresentFrame(TDeviceContext* presented)
{
    const TGlxDeviceContext* dc = GlxRecord(presented);
    glXSwapBuffers(dc->XDisplay, dc->Drawable);
}

VisualID WindowVisual(const TBackendWindow& window)
{
    // A window with no visual recorded counts as being on the screen's default visual, so the
    // comparison in SetPixelFormat has an id to work with either way.
    Visual* visual = window.XVisual ? window.XVisual : DefaultVisual(X11Display(), X11Screen());
    return XVisualIDFromVisual(visual);
}
}

HDC TGlxBackend::GetDC(HWND window)
{
    if (!window || !X11Connected())
        return nullptr;
    if (window->GlSurface)
        return static_cast<HDC>(window->GlSurface);
    SetX11WindowDestroyHook(ForgetDestroyedWindow);
    auto* dc = new TGlxDeviceContext;
    dc->Backend = this;
    dc->XDisplay = X11Display();
    dc->Drawable = window->XWindow;
    dc->Window = window;
    window->GlSurface = dc;
    return dc;
}

int TGlxBackend::ReleaseDC(HWND window, HDC handle)
{
    TGlxDeviceContext* dc = GlxRecord(handle);
    if (!dc || (!dc->Dead && dc->Window != window))
        return 0;
    if (GlxCurrentDeviceContext() == dc)
        GlxReleaseCurrent();
    if (dc->Window)
        dc->Window->GlSurface = nullptr;
    delete dc;
    return 1;
}

int TGlxBackend::ChoosePixelFormat(HDC handle, const PIXELFORMATDESCRIPTOR* request)
{
    TGlxDeviceContext* dc = GlxRecord(handle);
    if (!Usable(dc) || !request)
        return 0;
    return GlxChoosePixelFormat(dc->XDisplay, X11Screen(), *request, WindowVisual(*dc->Window));
}

int TGlxBackend::SetPixelFormat(HDC handle, int format, const PIXELFORMATDESCRIPTOR* request)
{
    TGlxDeviceContext* dc = GlxRecord(handle);
    (void)request; // the format says it all; the platform modelled only checks the pointer
    if (!Usable(dc) || dc->PixelFormat != 0 || format < 1)
        return 0;
    const TGlxPixelFormat* found = GlxPixelFormat(dc->XDisplay, X11Screen(), format);
    if (!found)
        return 0;
    const TGlxPixelFormat& chosen = *found;
    if (!(chosen.Description.dwFlags & PFD_DRAW_TO_WINDOW))
        return 0;
    if (chosen.Visual != WindowVisual(*dc->Window)) {
        // Looked up on this side; the replacement traps the server's errors itself.
        XVisualInfo* visual = glXGetVisualFromFBConfig(dc->XDisplay, chosen.Config);
        bool replaced = visual && ReplaceX11Window(dc->Window, *visual);
        if (visual)
            XFree(visual);
        if (!replaced)
            return 0;
    } else if (!X11WindowOf(dc->Window)) {
        return 0;
    }
    dc->Drawable = dc->Window->XWindow;
    dc->PixelFormat = format;
    dc->Config = chosen.Config;
    dc->Present = PresentFrame;
    return 1;
}

int TGlxBackend::DescribePixelFormat(HDC handle, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description)
{
    TGlxDeviceContext* dc = GlxRecord(handle);
    if (!Usable(dc))
        return 0;
    int count = GlxPixelFormatCount(dc->XDisplay, X11Screen());
    if (!description)
        return count;
    return CopyPixelFormatDescription(GlxPixelFormat(dc->XDisplay, X11Screen(), format), count, bytes, description);
}

int TGlxBackend::GetPixelFormat(HDC handle)
{
    const TGlxDeviceContext* dc = GlxRecord(handle);
    return dc && !dc->Dead ? dc->PixelFormat : 0;
}

int TGlxBackend::SwapBuffers(HDC dc) { return PresentFrameOf(dc); }

int TGlxBackend::wglChoosePixelFormatARB(HDC handle, const int* intAttributes, const float* floatAttributes,
    unsigned int maxFormats, int* formats, unsigned int* formatCount)
{
    (void)floatAttributes; // none of the float attributes is ranked here
    TGlxDeviceContext* dc = GlxRecord(handle);
    if (formatCount)
        *formatCount = 0;
    if (!Usable(dc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Every format described: slower than ChoosePixelFormat's way, and only
    // taken for what a descriptor cannot ask.
    std::vector<TPixelFormat> all;
    int count = GlxPixelFormatCount(dc->XDisplay, X11Screen());
    all.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        const TGlxPixelFormat* format = GlxPixelFormat(dc->XDisplay, X11Screen(), i);
        all.push_back(format ? static_cast<const TPixelFormat&>(*format) : TPixelFormat {});
    }
    return ChoosePixelFormatsByAttributes(
        all, intAttributes, WindowVisual(*dc->Window), maxFormats, formats, formatCount);
}
