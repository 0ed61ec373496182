#include "Screen.h"

#include "Controls.h"
#include "Win32Inspect.h"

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

bool WindowShownOnScreen(TWinControl* control) { return IsWindowVisible(control->Handle()) != 0; }

std::uint32_t ButtonFaceRgb()
{
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    return (std::uint32_t { GetRValue(face) } << 16) | (std::uint32_t { GetGValue(face) } << 8) | GetBValue(face);
}

TWindowPixels ControlPixels(TWinControl* control)
{
    HWND window = control->Handle();
    RECT client {};
    GetClientRect(window, &client);
    HDC source = GetDC(window);
    TWindowPixels pixels = DeviceContextPixels(source, TRect { 0, 0, client.right, client.bottom });
    ReleaseDC(window, source);
    return pixels;
}

::testing::AssertionResult SwappedFramesReadable()
{
    return ::testing::AssertionFailure() << "under Wine a GL child window's swapped frames reach neither the screen "
                                            "nor its window surface, and its front buffer reads back black";
}

::testing::AssertionResult UnswappedFramesHidden() { return ::testing::AssertionSuccess(); }

::testing::AssertionResult ControlDrawingReadable() { return ::testing::AssertionSuccess(); }
