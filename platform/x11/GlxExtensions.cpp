// The WGL extension calls that are not about formats or contexts: entry
// points, the extensions string, the swap interval, on GLX.
#include "WinApi.h"

#include "GlxSurface.h"
#include "OpenGL.h"

#include <string>

// Answers WGL extension calls by translating them to GLX for the display of a device context. The
// extensions string is rebuilt from what GLX lists for the screen, and the two swap interval calls
// consult the same lists before they look up an entry point. Both work on the current device
// context and treat one that is dead or belongs to another connection as having no swap control.
// The setter reports failure by returning 0 and setting the last error; the getter just returns 0.
PROC TGlxBackend::wglGetProcAddress(const char* name)
{
    if (!name)
        return nullptr;
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

const char* TGlxBackend::wglGetExtensionsStringARB(HDC handle)
{
    const TGlxDeviceContext* dc = GlxRecord(handle);
    // The returned pointer refers to this one shared buffer, so the next call, for whatever device
    // context, overwrites the text a caller still holds.
    static std::string extensions;
    extensions.clear();
    if (!dc || dc->Dead || !X11Connected() || dc->XDisplay != X11Display())
        return extensions.c_str();
    struct TMapping {
        const char* Glx;
        const char* Wgl;
    };
    static constexpr TMapping mappings[] = {
        { "GLX_ARB_create_context", "WGL_ARB_create_context" },
        { "GLX_ARB_create_context_profile", "WGL_ARB_create_context_profile" },
        { "GLX_ARB_multisample", "WGL_ARB_multisample" },
        { "GLX_ARB_framebuffer_sRGB", "WGL_ARB_framebuffer_sRGB" },
        { "GLX_EXT_swap_control", "WGL_EXT_swap_control" },
        { "GLX_MESA_swap_control", "WGL_EXT_swap_control" },
        { "GLX_EXT_swap_control_tear", "WGL_EXT_swap_control_tear" },
    };
    extensions = "WGL_ARB_extensions_string WGL_ARB_pixel_format";
    for (const TMapping& m : mappings) {
        // Two GLX names map to WGL_EXT_swap_control; looking in the string built so far keeps a
        // display with both from listing it twice.
        if (!ExtensionListed(extensions.c_str(), m.Wgl) && GlxHasExtension(dc->XDisplay, X11Screen(), m.Glx))
            extensions += std::string(" ") + m.Wgl;
    }
    return extensions.c_str();
}

namespace {
// Which swap control the display offers. Mesa's client library hands out
// the entry points even where the server has neither extension, and calling
// them there ends the process: only the extensions string is trusted.
enum class TSwapControl { Unavailable, Ext, Mesa };

// EXT wins where both are listed: it takes the drawable explicitly and is the one that can carry
// late swap tearing.
TSwapControl SwapControlOf(Display* display)
{
    if (GlxHasExtension(display, X11Screen(), "GLX_EXT_swap_control"))
        return TSwapControl::Ext;
    if (GlxHasExtension(display, X11Screen(), "GLX_MESA_swap_control"))
        return TSwapControl::Mesa;
    return TSwapControl::Unavailable;
}

template <class Function>
Function EntryPoint(const char* name)
{
    return reinterpret_cast<Function>(GlxBackend().wglGetProcAddress(name));
}

TGlxDeviceContext* UsableCurrentDeviceContext()
{
    TGlxDeviceContext* dc = GlxCurrentDeviceContext();
    if (!dc || dc->Dead || !X11Connected() || dc->XDisplay != X11Display())
        return nullptr;
    return dc;
}
}

int TGlxBackend::wglSwapIntervalEXT(int interval)
{
    TGlxDeviceContext* dc = UsableCurrentDeviceContext();
    TSwapControl control = dc ? SwapControlOf(dc->XDisplay) : TSwapControl::Unavailable;
    if (control == TSwapControl::Unavailable) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // A negative interval asks for late swaps to tear. Under MESA control tear stays false, so -1
    // is refused here and never reaches the unsigned cast below, where it would become a huge
    // interval.
    bool tear = control == TSwapControl::Ext && GlxHasExtension(dc->XDisplay, X11Screen(), "GLX_EXT_swap_control_tear");
    if (interval < 0 && !tear) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    if (control == TSwapControl::Ext) {
        auto set = EntryPoint<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT");
        if (!set) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0;
        }
        // The server may reject the request asynchronously; untrapped, Xlib's default error
        // handler would end the process.
        X11BeginErrorTrap();
        set(dc->XDisplay, dc->Drawable, interval);
        if (X11EndErrorTrap() != 0) {
            SetLastError(ERROR_INVALID_DATA);
            return 0;
        }
        return 1;
    }
    auto set = EntryPoint<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA");
    // The MESA call names no drawable, acts on the current context and returns nonzero on failure.
    if (!set || set(static_cast<unsigned int>(interval)) != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    return 1;
}

int TGlxBackend::wglGetSwapIntervalEXT()
{
    TGlxDeviceContext* dc = UsableCurrentDeviceContext();
    TSwapControl control = dc ? SwapControlOf(dc->XDisplay) : TSwapControl::Unavailable;
    if (control == TSwapControl::Ext) {
        unsigned int interval = 0;
        unsigned int lateSwapsTear = 0;
        X11BeginErrorTrap();
        glXQueryDrawable(dc->XDisplay, dc->Drawable, GLX_SWAP_INTERVAL_EXT, &interval);
        if (GlxHasExtension(dc->XDisplay, X11Screen(), "GLX_EXT_swap_control_tear"))
            glXQueryDrawable(dc->XDisplay, dc->Drawable, GLX_LATE_SWAPS_TEAR_EXT, &lateSwapsTear);
        X11EndErrorTrap();
        // Folds the two values back into the setter's signed form: interval 1 with late tearing
        // reads as -1.
        return lateSwapsTear ? -static_cast<int>(interval) : static_cast<int>(interval);
    }
    if (control == TSwapControl::Mesa) {
        auto get = EntryPoint<PFNGLXGETSWAPINTERVALMESAPROC>("glXGetSwapIntervalMESA");
        return get ? get() : 0;
    }
    return 0;
}
