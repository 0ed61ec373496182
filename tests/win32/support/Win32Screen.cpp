#include "Screen.h"

#include "Controls.h"
#include "OpenGL.h"
#include "OpenGlPanel.h"

#include <utility>

namespace {
std::uint32_t Rgb(const std::uint8_t* rgba)
{
    return (std::uint32_t(rgba[0]) << 16) | (std::uint32_t(rgba[1]) << 8) | rgba[2];
}
}

// Wine's desktop is the one X server the suite runs on; every window has a
// surface of its own, so what one test's windows cover does not reach
// another's pixels read through its window DC.
::testing::Environment* NewScreenEnvironment() { return new ::testing::Environment(); }

::testing::AssertionResult ScreenAvailable()
{
    if (GetSystemMetrics(SM_CXSCREEN) <= 0)
        return ::testing::AssertionFailure() << "the desktop has no size";
    return ::testing::AssertionSuccess();
}

std::string ScreenName() { return "the Windows desktop"; }

TWindowPixels ControlPixels(TWinControl* control)
{
    TWindowPixels pixels;
    HWND window = control->Handle();
    RECT client {};
    GetClientRect(window, &client);
    pixels.Width = client.right - client.left;
    pixels.Height = client.bottom - client.top;
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.Width;
    info.bmiHeader.biHeight = -pixels.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, pixels.Width, pixels.Height, source, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        pixels.Rgb.assign(first, first + static_cast<std::size_t>(pixels.Width) * pixels.Height);
        for (std::uint32_t& p : pixels.Rgb)
            p &= 0xFFFFFF;
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(window, source);
    return pixels;
}

TWindowPixels GlFramePixels(TOpenGlBasePanel* panel)
{
    TWindowPixels pixels;
    pixels.Width = panel->Width();
    pixels.Height = panel->Height();
    std::pair<HDC, HGLRC> current { wglGetCurrentDC(), wglGetCurrentContext() };
    if (!panel->RenderingContext() || !wglMakeCurrent(panel->DeviceContext(), panel->RenderingContext()))
        return TWindowPixels {};
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels.Width) * pixels.Height * 4);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.Width, pixels.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    // GL keeps the bottom row first.
    pixels.Rgb.reserve(static_cast<std::size_t>(pixels.Width) * pixels.Height);
    for (int y = pixels.Height - 1; y >= 0; --y)
        for (int x = 0; x < pixels.Width; ++x)
            pixels.Rgb.push_back(Rgb(&rgba[(static_cast<std::size_t>(y) * pixels.Width + x) * 4]));
    wglMakeCurrent(current.first, current.second);
    return pixels;
}
