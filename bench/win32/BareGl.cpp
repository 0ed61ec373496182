/*
 * Puts a WGL context on a window's own DC and draws the benchmark's frame through it. The
 * constructor chooses a pixel format, makes the context current and sets the GL state; if no
 * format can be set, FContext stays null and Usable() is false.
 */
#include "BareGl.h"

#include "BenchFrame.h"

TBareGl::TBareGl(HWND window)
    : FWindow(window)
    , FDC(GetDC(window))
{
    PIXELFORMATDESCRIPTOR request {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 24;
    int format = ChoosePixelFormat(FDC, &request);
    if (format == 0 || !SetPixelFormat(FDC, format, &request))
        return;
    FContext = wglCreateContext(FDC);
    if (!FContext || !wglMakeCurrent(FDC, FContext))
        return;
    SetBenchGlState(BenchFrameWidth, BenchFrameHeight);
}

TBareGl::~TBareGl()
{
    if (FContext) {
        // Released from this thread first, then deleted, while the DC it was made on is still
        // held.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(FContext);
    }
    ReleaseDC(FWindow, FDC);
}

void TBareGl::DrawFrame()
{
    DrawBenchFrame();
    SwapBuffers(FDC);
}
