// A bare WGL context on a window, drawing the benchmark's frame: what a
// bare Win32/WGL program has where a host has the panel.
#pragma once

#include "WindowsHeaders.h"

// A double-buffered RGBA context with a depth buffer on the window, current
// on this thread, with the benchmark's GL state.
class TBareGl {
public:
    explicit TBareGl(HWND window);
    ~TBareGl();
    TBareGl(const TBareGl&) = delete;
    TBareGl& operator=(const TBareGl&) = delete;

    bool Usable() const { return FContext != nullptr; }
    void MakeCurrent() { wglMakeCurrent(FDC, FContext); }
    // One frame drawn and swapped.
    void DrawFrame();

private:
    HWND FWindow;
    HDC FDC;
    HGLRC FContext = nullptr;
};
