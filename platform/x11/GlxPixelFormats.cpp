#include "WinApi.h"

#include "GlxDisplayWatch.h"
#include "GlxSurface.h"

#include <bit>
#include <cstdlib>

namespace {
int ConfigAttribute(Display* display, GLXFBConfig config, int attribute)
{
    int value = 0;
    if (glXGetFBConfigAttrib(display, config, attribute, &value) != Success)
        return 0;
    return value;
}

std::uint8_t ClampToByte(int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

std::uint8_t ShiftOfMask(unsigned long mask) { return mask ? static_cast<std::uint8_t>(std::countr_zero(mask)) : 0; }

TGlxPixelFormat DescribeConfig(Display* display, GLXFBConfig config)
{
    TGlxPixelFormat format;
    format.Config = config;
    format.Visual = static_cast<VisualID>(ConfigAttribute(display, config, GLX_VISUAL_ID));
    format.VisualClass = ConfigAttribute(display, config, GLX_X_VISUAL_TYPE);
    format.Level = ConfigAttribute(display, config, GLX_LEVEL);
    format.Samples = ConfigAttribute(display, config, GLX_SAMPLES);
    int caveat = ConfigAttribute(display, config, GLX_CONFIG_CAVEAT);
    format.Slow = caveat == GLX_SLOW_CONFIG || caveat == GLX_NON_CONFORMANT_CONFIG;

    int drawableTypes = ConfigAttribute(display, config, GLX_DRAWABLE_TYPE);
    int renderTypes = ConfigAttribute(display, config, GLX_RENDER_TYPE);
    int red = ConfigAttribute(display, config, GLX_RED_SIZE);
    int green = ConfigAttribute(display, config, GLX_GREEN_SIZE);
    int blue = ConfigAttribute(display, config, GLX_BLUE_SIZE);
    int alpha = ConfigAttribute(display, config, GLX_ALPHA_SIZE);
    int accumRed = ConfigAttribute(display, config, GLX_ACCUM_RED_SIZE);
    int accumGreen = ConfigAttribute(display, config, GLX_ACCUM_GREEN_SIZE);
    int accumBlue = ConfigAttribute(display, config, GLX_ACCUM_BLUE_SIZE);
    int accumAlpha = ConfigAttribute(display, config, GLX_ACCUM_ALPHA_SIZE);
    bool rgba = (renderTypes & GLX_RGBA_BIT) != 0;

    PIXELFORMATDESCRIPTOR& d = format.Description;
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_SUPPORT_OPENGL;
    if ((drawableTypes & GLX_WINDOW_BIT) && format.Visual != 0)
        d.dwFlags |= PFD_DRAW_TO_WINDOW;
    if (drawableTypes & GLX_PIXMAP_BIT)
        d.dwFlags |= PFD_DRAW_TO_BITMAP;
    if (ConfigAttribute(display, config, GLX_DOUBLEBUFFER))
        d.dwFlags |= PFD_DOUBLEBUFFER;
    if (ConfigAttribute(display, config, GLX_STEREO))
        d.dwFlags |= PFD_STEREO;
    d.iPixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    // As on the platform modelled, colour bits leave the alpha planes out.
    d.cColorBits = ClampToByte(rgba ? red + green + blue : ConfigAttribute(display, config, GLX_BUFFER_SIZE));
    d.cRedBits = ClampToByte(red);
    d.cGreenBits = ClampToByte(green);
    d.cBlueBits = ClampToByte(blue);
    d.cAlphaBits = ClampToByte(alpha);
    d.cBlueShift = 0;
    d.cGreenShift = ClampToByte(blue);
    d.cRedShift = ClampToByte(blue + green);
    d.cAlphaShift = ClampToByte(red + green + blue);
    if (format.Visual != 0) {
        XVisualInfo pattern {};
        pattern.visualid = format.Visual;
        int count = 0;
        if (XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &pattern, &count)) {
            d.cRedShift = ShiftOfMask(info->red_mask);
            d.cGreenShift = ShiftOfMask(info->green_mask);
            d.cBlueShift = ShiftOfMask(info->blue_mask);
            XFree(info);
        }
    }
    d.cAccumBits = ClampToByte(accumRed + accumGreen + accumBlue + accumAlpha);
    d.cAccumRedBits = ClampToByte(accumRed);
    d.cAccumGreenBits = ClampToByte(accumGreen);
    d.cAccumBlueBits = ClampToByte(accumBlue);
    d.cAccumAlphaBits = ClampToByte(accumAlpha);
    d.cDepthBits = ClampToByte(ConfigAttribute(display, config, GLX_DEPTH_SIZE));
    d.cStencilBits = ClampToByte(ConfigAttribute(display, config, GLX_STENCIL_SIZE));
    d.cAuxBuffers = ClampToByte(ConfigAttribute(display, config, GLX_AUX_BUFFERS));
    d.iLayerType = PFD_MAIN_PLANE;
    return format;
}

std::vector<TGlxPixelFormat> ReadPixelFormats(Display* display, int screen)
{
    std::vector<TGlxPixelFormat> formats;
    X11BeginErrorTrap();
    int errorBase = 0;
    int eventBase = 0;
    int major = 0;
    int minor = 0;
    bool usable = glXQueryExtension(display, &errorBase, &eventBase) && glXQueryVersion(display, &major, &minor)
        && (major > 1 || (major == 1 && minor >= 3));
    if (usable) {
        int count = 0;
        if (GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count)) {
            formats.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                formats.push_back(DescribeConfig(display, configs[i]));
            XFree(configs);
        }
    }
    if (X11EndErrorTrap() != 0)
        formats.clear();
    return formats;
}

struct TFormatCache {
    Display* XDisplay = nullptr;
    int Screen = -1;
    std::vector<TGlxPixelFormat> Formats;
};

// The connection may close after static destruction has taken the cache.
bool FormatCacheDestroyed = false;

struct TFormatCacheHolder {
    TFormatCache Cache;
    ~TFormatCacheHolder() { FormatCacheDestroyed = true; }
};

TFormatCache& FormatCache()
{
    static TFormatCacheHolder holder;
    return holder.Cache;
}

// A new connection may be given the address of a closed one, so the list is
// dropped when its connection closes rather than trusted by address.
void ForgetFormatsOnClose(Display* display)
{
    if (!FormatCacheDestroyed && FormatCache().XDisplay == display)
        FormatCache() = TFormatCache {};
}
}

const std::vector<TGlxPixelFormat>& GlxPixelFormats(Display* display, int screen)
{
    TFormatCache& cache = FormatCache();
    if (display != cache.XDisplay || screen != cache.Screen) {
        bool watched = cache.XDisplay == display;
        cache.Formats = ReadPixelFormats(display, screen);
        cache.XDisplay = display;
        cache.Screen = screen;
        if (!watched)
            GlxWatchDisplayClose(display, ForgetFormatsOnClose);
    }
    return cache.Formats;
}
