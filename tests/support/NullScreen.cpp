#include "NullScreen.h"

#include "NullWindowSystem.h"

#include "OpenGL.h"
#include "OpenGlPanel.h"
#include "WinApi.h"

#include <cstdlib>
#include <string_view>

bool RunsWithoutDisplay()
{
    const char* chosen = std::getenv("GLPANEL_WINDOW_SYSTEM");
    return chosen && std::string_view(chosen) == "null";
}

void ExposeNullWindows(TWinControl* control)
{
    TNullWindowSystem* windows = NullWindowSystem();
    if (!windows || !control->HandleAllocated())
        return;
    windows->PostPaint(control->Handle());
    for (TControl* child : control->Controls())
        if (auto* windowed = dynamic_cast<TWinControl*>(child))
            ExposeNullWindows(windowed);
}

TWindowPixels OffScreenPanelPixels(TWinControl* control)
{
    auto* panel = dynamic_cast<TOpenGlBasePanel*>(control);
    if (!panel || !panel->RenderingContext())
        return {};
    HDC outerDC = wglGetCurrentDC();
    HGLRC outerRC = wglGetCurrentContext();
    wglMakeCurrent(panel->DeviceContext(), panel->RenderingContext());
    TWindowPixels pixels;
    pixels.Width = panel->Width();
    pixels.Height = panel->Height();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels.Width) * pixels.Height * 4);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // One buffer, which SwapBuffers leaves as it is: the frame last shown.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, pixels.Width, pixels.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    wglMakeCurrent(outerDC, outerRC);
    pixels.Rgb.reserve(static_cast<std::size_t>(pixels.Width) * pixels.Height);
    // GL's rows run from the bottom up.
    for (int y = pixels.Height - 1; y >= 0; --y)
        for (int x = 0; x < pixels.Width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * pixels.Width + x) * 4];
            pixels.Rgb.push_back((std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
        }
    return pixels;
}
