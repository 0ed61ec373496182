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
    // A window has at most one device context, and GlSurface is the only link from the window to
    // it.
    auto* dc = static_cast<TDeviceContext*>(window->GlSurface);
    if (!dc)
        return;
    if (GlxCurrentDeviceContext() == dc)
        GlxReleaseCurrent();
    // SwapBuffers looks at Swappable alone and the other calls at Dead, so both have to change
    // here.
    dc->Swappable = false;
    dc->Dead = true;
    // The link is cut from both ends: ReleaseDC would otherwise write GlSurface through a pointer
    // to a window that is gone.
    dc->Window = nullptr;
    window->GlSurface = nullptr;
}

// Callers go on to dereference dc->Window without a test. That holds because ForgetDestroyedWindow
// clears Window and sets Dead together. A context made on an earlier connection fails the display
// comparison.
bool Usable(HDC dc) { return dc && !dc->Dead && X11Connected() && dc->XDisplay == X11Display(); }

VisualID WindowVisual(const TBackendWindow& window)
{
    // A window with no visual recorded counts as being on the screen's default visual, so the
    // comparison in SetPixelFormat has an id to work with either way.
    Visual* visual = window.XVisual ? window.XVisual : DefaultVisual(X11Display(), X11Screen());
    return XVisualIDFromVisual(visual);
}
}

HDC GetDC(HWND window)
{
    if (!window || !X11Connected())
        return nullptr;
    // Repeated calls for one window share one record, so a pixel format set through one handle is
    // seen through the others, until a ReleaseDC deletes it.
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
    // A live context must be released with its own window. A dead one has lost its window, so
    // whatever handle comes with it is accepted; the handle is only compared, never dereferenced.
    if (!dc || (!dc->Dead && dc->Window != window))
        return 0;
    if (GlxCurrentDeviceContext() == dc)
        GlxReleaseCurrent();
    // Without this the next GetDC on the window would hand out the deleted record.
    if (dc->Window)
        dc->Window->GlSurface = nullptr;
    delete dc;
    return 1;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request)
{
    if (!Usable(dc) || !request)
        return 0;
    // The window's present visual goes in as the preferred one, so that among otherwise equal
    // formats SetPixelFormat can keep the X window. The answer is 1-based, with 0 for none.
    return GlxChoosePixelFormat(dc->XDisplay, X11Screen(), *request, WindowVisual(*dc->Window));
}

int SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request)
{
    (void)request; // the format says it all; the platform modelled only checks the pointer
    // A context takes a format once: after a success every further call fails, even for the same
    // number.
    if (!Usable(dc) || dc->PixelFormat != 0 || format < 1)
        return 0;
    const TGlxPixelFormat* found = GlxPixelFormat(dc->XDisplay, X11Screen(), format);
    if (!found)
        return 0;
    const TGlxPixelFormat& chosen = *found;
    // DescribeConfig sets this flag only on formats with a visual, so chosen.Visual is not 0 from
    // here on.
    if (!(chosen.Description.dwFlags & PFD_DRAW_TO_WINDOW))
        return 0;
    // X fixes a window's visual when the window is created, so a format on another visual needs a
    // new X window under the same TBackendWindow.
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
    // XWindow is read again because a replacement makes the value GetDC stored stale. Nothing in
    // the context changes before this point, so after a failure the format is still unset and
    // another can be tried.
    dc->Drawable = dc->Window->XWindow;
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
    // Without a description to fill, the call only counts the formats, and the number asked for is
    // not checked.
    if (!description)
        return count;
    const TGlxPixelFormat* described = GlxPixelFormat(dc->XDisplay, X11Screen(), format);
    if (!described)
        return 0;
    // The caller's size bounds the copy: 8 bytes get just the first 8 of the descriptor, and a
    // size beyond the structure gets the structure and no more.
    std::memcpy(description, &described->Description, std::min<std::size_t>(bytes, sizeof(PIXELFORMATDESCRIPTOR)));
    return count;
}

int GetPixelFormat(HDC dc) { return dc && !dc->Dead ? dc->PixelFormat : 0; }

int SwapBuffers(HDC dc)
{
    // The per-frame path: no lookup, no error trap, no round trip.
    if (!dc || !dc->Swappable)
        return 0;
    // Swappable is set only once SetPixelFormat has stored a drawable and is cleared when the
    // window goes, so this one flag stands in for the longer checks made elsewhere.
    glXSwapBuffers(dc->XDisplay, dc->Drawable);
    return 1;
}

namespace {
// Reads a WGL_ARB_pixel_format attribute list into the descriptor and needs
// the GLX chooser ranks by; false for an attribute it does not know.
bool ReadFormatAttributes(const int* attributes, PIXELFORMATDESCRIPTOR& request, TGlxFormatNeeds& needs)
{
    // What the list leaves out stays zero and so asks for nothing, except the pixel type, which is
    // RGBA unless named.
    request = PIXELFORMATDESCRIPTOR {};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.iPixelType = PFD_TYPE_RGBA;
    bool sampleBuffers = false;
    int samples = 0;
    // A zero value sets no bit, which means "not required" rather than "must be absent":
    // WGL_DOUBLE_BUFFER_ARB with 0 still admits double-buffered formats.
    auto flag = [&request](int value, std::uint32_t bit) {
        if (value)
            request.dwFlags |= bit;
    };
    // The list is name and value pairs ended by a zero name. A null list reads as an empty one and
    // is accepted.
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        int value = a[1];
        switch (a[0]) {
        case WGL_DRAW_TO_WINDOW_ARB: flag(value, PFD_DRAW_TO_WINDOW); break;
        case WGL_DRAW_TO_BITMAP_ARB: flag(value, PFD_DRAW_TO_BITMAP); break;
        case WGL_SUPPORT_OPENGL_ARB: flag(value, PFD_SUPPORT_OPENGL); break;
        case WGL_DOUBLE_BUFFER_ARB: flag(value, PFD_DOUBLEBUFFER); break;
        case WGL_STEREO_ARB: flag(value, PFD_STEREO); break;
        case WGL_PIXEL_TYPE_ARB:
            if (value != WGL_TYPE_RGBA_ARB && value != WGL_TYPE_COLORINDEX_ARB)
                return false;
            request.iPixelType = value == WGL_TYPE_RGBA_ARB ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
            break;
        // The descriptor keeps sizes in bytes; clamping makes 300 into 255 and -1 into 0, where
        // the cast alone would wrap 300 to 44.
        case WGL_COLOR_BITS_ARB: request.cColorBits = static_cast<std::uint8_t>(std::clamp(value, 0, 255)); break;
        case WGL_ALPHA_BITS_ARB: request.cAlphaBits = static_cast<std::uint8_t>(std::clamp(value, 0, 255)); break;
        case WGL_ACCUM_BITS_ARB: request.cAccumBits = static_cast<std::uint8_t>(std::clamp(value, 0, 255)); break;
        case WGL_DEPTH_BITS_ARB: request.cDepthBits = static_cast<std::uint8_t>(std::clamp(value, 0, 255)); break;
        case WGL_STENCIL_BITS_ARB: request.cStencilBits = static_cast<std::uint8_t>(std::clamp(value, 0, 255)); break;
        case WGL_AUX_BUFFERS_ARB: request.cAuxBuffers = static_cast<std::uint8_t>(std::clamp(value, 0, 255)); break;
        case WGL_SAMPLE_BUFFERS_ARB: sampleBuffers = value != 0; break;
        case WGL_SAMPLES_ARB: samples = std::max(0, value); break;
        case WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB: needs.Srgb = value != 0; break;
        default: return false;
        }
    }
    // Worked out after the loop because the two attributes may come in either order. Buffers on
    // with 4 samples needs 4, buffers on alone needs 1, and 4 samples with buffers off needs 0.
    needs.MinSamples = sampleBuffers ? std::max(1, samples) : 0;
    return true;
}
}

int wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes, unsigned int maxFormats,
    int* formats, unsigned int* formatCount)
{
    (void)floatAttributes; // none of the float attributes is ranked here
    // A null array is fine when maxFormats is 0; the call then succeeds and reports a count of 0.
    if (!formatCount || (maxFormats > 0 && !formats)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *formatCount = 0;
    PIXELFORMATDESCRIPTOR request {};
    TGlxFormatNeeds needs;
    if (!Usable(dc) || !ReadFormatAttributes(intAttributes, request, needs)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Every format described: slower than ChoosePixelFormat's way, and only
    // taken for what a descriptor cannot ask.
    std::vector<TGlxPixelFormat> all;
    int count = GlxPixelFormatCount(dc->XDisplay, X11Screen());
    all.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        const TGlxPixelFormat* format = GlxPixelFormat(dc->XDisplay, X11Screen(), i);
        // The ranking numbers formats by their place in this list, so entry i - 1 has to be format
        // i; skipping one would shift all that follow.
        all.push_back(format ? *format : TGlxPixelFormat {});
    }
    std::vector<int> matching = GlxMatchingPixelFormats(all, request, needs, WindowVisual(*dc->Window));
    // The list is best first, so a short array loses the worst matches. The count reported is of
    // those written, not of all that match; no match at all is a success with 0.
    unsigned int given = std::min<unsigned int>(maxFormats, static_cast<unsigned int>(matching.size()));
    std::copy_n(matching.begin(), given, formats);
    *formatCount = given;
    return 1;
}
