// The null backend's GL: real formats and contexts with no display, drawn
// off screen into a surface of each window's size (EGL on Mesa's
// surfaceless platform, NullGlEgl.cpp). The window records tell it when a
// window's size changes or the window goes.
#pragma once

#include "GlBackend.h"

// The process's one, or null in a build without an off-screen GL (Windows).
// Nothing is loaded until a window asks for a pixel format.
TGlBackend* NullGlBackend();
// The window's surface follows it: the next frame is drawn at the new size.
void NullGlWindowResized(HWND window, int width, int height);
// The window is gone: its device context draws nothing any more.
void NullGlWindowDestroyed(HWND window);
