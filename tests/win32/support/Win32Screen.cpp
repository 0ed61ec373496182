#include "Screen.h"

#include "Controls.h"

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

::testing::AssertionResult SwappedFramesReadable()
{
    return ::testing::AssertionFailure() << "under Wine a GL child window's swapped frames reach neither the screen "
                                            "nor its window surface, and its front buffer reads back black";
}
