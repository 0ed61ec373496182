/*
 * Opens an EGL display for one platform and lists its configurations for desktop OpenGL as
 * Win32-style pixel formats. OpenEglDisplay runs in a fixed order: load the library, check the
 * client extension, get and initialise the display, bind the OpenGL API, then read the
 * configurations. Each one that passes the filter becomes a format, and sRGB copies follow where
 * the display supports them. A failing step returns an empty optional and leaves its reason in the
 * failure string. Callers then look formats up by a number starting at 1.
 */
#ifndef _WIN32

#include "EglDisplay.h"

#include "OpenGL.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int WindowChannelBits = 8;

int ConfigAttribute(const TEglDisplay& display, EGLConfig config, EGLint attribute)
{
    // A failed query reads as 0, so in DescribeConfig it counts as a missing capability bit or a
    // channel of no size.
    EGLint value = 0;
    return display.Egl->eglGetConfigAttrib(display.Display, config, attribute, &value) ? value : 0;
}

std::optional<TEglPixelFormat> DescribeConfig(const TEglDisplay& display, const TEglPlatform& platform, EGLConfig config)
{
    auto attribute = [&](EGLint name) { return ConfigAttribute(display, config, name); };
    if (!(attribute(EGL_SURFACE_TYPE) & platform.SurfaceType) || !(attribute(EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT)
        || attribute(EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER)
        return std::nullopt;
    TEglPixelFormat format;
    format.Config = config;
    format.Samples = attribute(EGL_SAMPLES);
    format.Slow = attribute(EGL_CONFIG_CAVEAT) == EGL_SLOW_CONFIG;
    int red = attribute(EGL_RED_SIZE);
    int green = attribute(EGL_GREEN_SIZE);
    int blue = attribute(EGL_BLUE_SIZE);
    // The descriptor's fields are single bytes, so larger or negative sizes are clamped instead of
    // wrapping round.
    auto byte = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    PIXELFORMATDESCRIPTOR& d = format.Description;
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    // A pbuffer has one buffer, which SwapBuffers presents: to the panel
    // that is a double-buffered window's back buffer. A window surface has two.
    d.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = byte(red + green + blue);
    d.cRedBits = byte(red);
    d.cGreenBits = byte(green);
    d.cBlueBits = byte(blue);
    d.cAlphaBits = byte(attribute(EGL_ALPHA_SIZE));
    // The shifts stack the channels from blue at bit 0 upwards: with 8 bits each, green starts at
    // 8, red at 16 and alpha at 24.
    d.cGreenShift = byte(blue);
    d.cRedShift = byte(blue + green);
    d.cAlphaShift = byte(red + green + blue);
    d.cDepthBits = byte(attribute(EGL_DEPTH_SIZE));
    d.cStencilBits = byte(attribute(EGL_STENCIL_SIZE));
    d.iLayerType = PFD_MAIN_PLANE;
    // Only exactly 8 bits a channel counts as a window format; a 10-10-10 configuration is marked
    // for bitmaps and so gets no sRGB copy either.
    bool windowChannels = red == WindowChannelBits && green == WindowChannelBits && blue == WindowChannelBits;
    d.dwFlags |= windowChannels ? PFD_DRAW_TO_WINDOW : PFD_DRAW_TO_BITMAP;
    return format;
}

std::vector<EGLConfig> AllConfigs(const TEglDisplay& display)
{
    EGLint count = 0;
    display.Egl->eglGetConfigs(display.Display, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0)
        display.Egl->eglGetConfigs(display.Display, configs.data(), count, &count);
    // The second call writes back how many it really filled in, so unused entries are cut off
    // here.
    configs.resize(static_cast<std::size_t>(std::max(count, 0)));
    return configs;
}

void AddSrgbWindowFormats(std::vector<TEglPixelFormat>& formats)
{
    // The count is taken before the loop because the loop appends to the same vector. Copies go at
    // the end, so the linear formats keep their numbers.
    std::size_t linear = formats.size();
    for (std::size_t i = 0; i < linear; ++i) {
        if (!(formats[i].Description.dwFlags & PFD_DRAW_TO_WINDOW))
            continue;
        TEglPixelFormat srgb = formats[i];
        srgb.Srgb = true;
        formats.push_back(srgb);
    }
}
}

const TEglPixelFormat* TEglDisplay::Format(int format) const
{
    // Format 1 is the first entry; 0, negatives and numbers past the end give null.
    if (format < 1 || static_cast<std::size_t>(format) > Formats.size())
        return nullptr;
    return &Formats[static_cast<std::size_t>(format) - 1];
}

std::optional<TEglDisplay> OpenEglDisplay(const TEglPlatform& platform, std::string& failure)
{
    TEglDisplay display;
    display.Egl = EglLibrary(failure);
    if (!display.Egl)
        return std::nullopt;
    const TEglLibrary& egl = *display.Egl;
    const std::string name = platform.Name;
    // Client extensions belong to no display, so they can be read before one is opened.
    const char* clientExtensions = egl.eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!egl.eglGetPlatformDisplayEXT || !ExtensionListed(clientExtensions, platform.Extension)) {
        failure = std::string("EGL has no ") + platform.Extension;
        return std::nullopt;
    }
    display.Display = egl.eglGetPlatformDisplayEXT(platform.Platform, platform.NativeDisplay, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display.Display == EGL_NO_DISPLAY || !egl.eglInitialize(display.Display, &major, &minor)) {
        failure = "EGL's " + name + " cannot be initialised";
        return std::nullopt;
    }
    // From here on a failure leaves the display initialised: EGL keeps one
    // per native display, and the next attempt finds it as it is.
    if (!egl.eglBindAPI(EGL_OPENGL_API)) {
        failure = "EGL's " + name + " has no desktop OpenGL";
        return std::nullopt;
    }
    display.SrgbSurfaces = ExtensionListed(egl.eglQueryString(display.Display, EGL_EXTENSIONS), "EGL_KHR_gl_colorspace");
    for (EGLConfig config : AllConfigs(display))
        if (std::optional<TEglPixelFormat> format = DescribeConfig(display, platform, config))
            display.Formats.push_back(*format);
    if (display.SrgbSurfaces)
        AddSrgbWindowFormats(display.Formats);
    if (display.Formats.empty()) {
        failure = "EGL's " + name + " has no configuration for desktop OpenGL in " + platform.SurfaceName;
        return std::nullopt;
    }
    display.Choices.assign(display.Formats.begin(), display.Formats.end());
    return display;
}

#endif
