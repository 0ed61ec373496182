// An EGL display for desktop GL and the pixel formats its configurations
// give, the same way whichever platform the display is on (Mesa's
// surfaceless one for the null backend, Wayland's): what differs is said by
// a TEglPlatform.
#pragma once

#include "EglLibrary.h"
#include "PixelFormatChoice.h"

#include <optional>
#include <string>
#include <vector>

struct TEglPixelFormat : TPixelFormat {
    EGLConfig Config = nullptr;
};

// What a window system's display is. Its configurations of 8 bits a
// channel draw to windows, the others to bitmaps only: the screens shown
// are 8 bits a channel (the null display's, as on the usual X screen; the
// compositor's outputs here), and the chooser ranks a 10-bit format closest
// to the usual 32-bit request, which would give every panel a buffer the
// compositor converts at each frame to show the same colours.
struct TEglPlatform {
    EGLenum Platform = 0;
    void* NativeDisplay = nullptr;
    // The client extension that offers the platform, and its name in messages.
    const char* Extension = "";
    const char* Name = "";
    // The surface a window's drawing goes to (EGL_PBUFFER_BIT,
    // EGL_WINDOW_BIT): a configuration without it is no format at all.
    EGLint SurfaceType = 0;
    const char* SurfaceName = "";
};

// The display and its formats: the linear ones in EGL's order, then, where
// surfaces can be sRGB, each window format once more with an sRGB surface.
struct TEglDisplay {
    const TEglLibrary* Egl = nullptr;
    EGLDisplay Display = EGL_NO_DISPLAY;
    std::vector<TEglPixelFormat> Formats;
    // The same formats as the chooser takes them, made once.
    std::vector<TPixelFormat> Choices;
    bool SrgbSurfaces = false;

    // The 1-based format's record, or null for no such format.
    const TEglPixelFormat* Format(int format) const;
};

// The platform's display initialised for desktop GL, or nullopt with what
// is missing in `failure` (the loader's message, or which part of EGL).
std::optional<TEglDisplay> OpenEglDisplay(const TEglPlatform& platform, std::string& failure);
