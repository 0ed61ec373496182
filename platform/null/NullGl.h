// The null backend's GL: real formats and contexts with no display, drawn
// off screen into a surface of each window's size (EGL on Mesa's
// surfaceless platform, NullGlEgl.cpp). The window records tell it when a
// window's size changes or the window goes.
#pragma once

#include "GlBackend.h"

class TNullGl : public TGlBackend {
public:
    // The window's surface follows it: the next frame is drawn at the new size.
    virtual void WindowResized(HWND window, int width, int height) = 0;
    // The window is gone: its device context draws nothing any more.
    virtual void WindowDestroyed(HWND window) = 0;
};

// The process's one, or null in a build without an off-screen GL (Windows).
// Nothing is loaded until a window asks for a pixel format.
TNullGl* NullGlBackend();
