// The records behind the WGL-shaped handles, and the pixel formats they are
// chosen from. Included only by the Glx files of this folder.
#pragma once

#include "GlxPixelFormatChoice.h"
#include "X11Internal.h"

#include <GL/glx.h>

#include <vector>

// One per window (TBackendWindow::GlSurface). SwapBuffers reads only the
// first two fields, so a frame costs no lookup.
struct TDeviceContext {
    Display* XDisplay = nullptr;
    GLXDrawable Drawable = 0;
    // Cleared until a pixel format is set, and again once the window is gone:
    // SwapBuffers then returns 0 without calling GLX.
    bool Swappable = false;
    bool Dead = false;
    TBackendWindow* Window = nullptr;
    int PixelFormat = 0;
    GLXFBConfig Config = nullptr;
};

struct TRenderingContext {
    Display* XDisplay = nullptr;
    GLXContext Context = nullptr;
    std::uint8_t PixelType = PFD_TYPE_RGBA;
};

// The screen's formats are numbered from 1 in the server's own order, the
// same on every call. None where the server has no usable GLX (the
// extension missing, or older than 1.3).
int GlxPixelFormatCount(Display* display, int screen);
// Format number `format`, described; nullptr when there is no such format.
const TGlxPixelFormat* GlxPixelFormat(Display* display, int screen, int format);
// The number of the format closest to the request (GlxClosestPixelFormat
// over all of them), or 0.
int GlxChoosePixelFormat(Display* display, int screen, const PIXELFORMATDESCRIPTOR& request, VisualID preferredVisual);

// Whether the GLX extensions string of the display (what both the server and
// the client library offer) names the extension.
bool GlxHasExtension(Display* display, int screen, const char* name);

// The context made current by wglMakeCurrent, if any (the GLX side's view of it is not asked).
TRenderingContext* GlxCurrentContext();
TDeviceContext* GlxCurrentDeviceContext();
// Unbinds the current context, when one is current (used when its window goes).
void GlxReleaseCurrent();
