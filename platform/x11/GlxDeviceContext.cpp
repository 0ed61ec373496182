// Device contexts and pixel formats of the WGL-shaped calls, on GLX.
#include "WinApi.h"

#include "GlxSurface.h"

#include <algorithm>
#include <cstring>

namespace {
// The window goes before the GL side lets go of it: unbind it if it is
// current, and leave the record for ReleaseDC, which frees dead ones.
void ForgetDestroyedWindow(TBackendWindow* window)
{
    auto* dc = static_cast<TDeviceContext*>(window->GlSurface);
    if (!dc)
        return;
    if (GlxCurrentDeviceContext() == dc)
        GlxReleaseCurrent();
    dc->Swappable = false;
    dc->Dead = true;
    dc->Window = nullptr;
    window->GlSurface = nullptr;
}

bool Usable(HDC dc) { return dc && !dc->Dead && WindowSystemConnected() && dc->XDisplay == X11Display(); }

VisualID WindowVisual(const TBackendWindow& window)
{
    Visual* visual = window.XVisual ? window.XVisual : DefaultVisual(X11Display(), X11Screen());
    return XVisualIDFromVisual(visual);
}
}

HDC GetDC(HWND window)
{
    if (!window || !WindowSystemConnected())
        return nullptr;
    if (window->GlSurface)
        return static_cast<HDC>(window->GlSurface);
    SetX11WindowDestroyHook(ForgetDestroyedWindow);
    auto* dc = new TDeviceContext;
    dc->XDisplay = X11Display();
    dc->Drawable = window->XWindow;
    dc->Window = window;
    window->GlSurface = dc;
    return dc;
}

int ReleaseDC(HWND window, HDC dc)
{
    if (!dc || (!dc->Dead && dc->Window != window))
        return 0;
    if (GlxCurrentDeviceContext() == dc)
        GlxReleaseCurrent();
    if (dc->Window)
        dc->Window->GlSurface = nullptr;
    delete dc;
    return 1;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request)
{
    if (!Usable(dc) || !request)
        return 0;
    return GlxChoosePixelFormat(dc->XDisplay, X11Screen(), *request, WindowVisual(*dc->Window));
}

int SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request)
{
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
        X11BeginErrorTrap();
        XVisualInfo* visual = glXGetVisualFromFBConfig(dc->XDisplay, chosen.Config);
        bool replaced = visual && ReplaceX11Window(dc->Window, *visual);
        if (visual)
            XFree(visual);
        if (X11EndErrorTrap() != 0 || !replaced)
            return 0;
        dc->Drawable = dc->Window->XWindow;
    }
    dc->PixelFormat = format;
    dc->Config = chosen.Config;
    dc->Swappable = true;
    return 1;
}

int DescribePixelFormat(HDC dc, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description)
{
    if (!Usable(dc))
        return 0;
    int count = GlxPixelFormatCount(dc->XDisplay, X11Screen());
    if (!description)
        return count;
    const TGlxPixelFormat* described = GlxPixelFormat(dc->XDisplay, X11Screen(), format);
    if (!described)
        return 0;
    std::memcpy(description, &described->Description, std::min<std::size_t>(bytes, sizeof(PIXELFORMATDESCRIPTOR)));
    return count;
}

int GetPixelFormat(HDC dc) { return dc && !dc->Dead ? dc->PixelFormat : 0; }

int SwapBuffers(HDC dc)
{
    // The per-frame path: no lookup, no error trap, no round trip.
    if (!dc || !dc->Swappable)
        return 0;
    glXSwapBuffers(dc->XDisplay, dc->Drawable);
    return 1;
}
