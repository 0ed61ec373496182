// The contract's input on Win32: the pointer through SendInput, as the
// mouse makes it (so the capture and the window under the pointer decide
// who hears it); keys posted to the window with the focus, as the system
// posts them; a destruction and a minimising done with the system's own
// calls, past the backend.
#include "ContractInjector.h"

#include "Win32Inspect.h"

namespace {
void SendMouse(DWORD flags, POINT screen = {}, int wheel = 0)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = static_cast<DWORD>(wheel);
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &input, sizeof input);
}

class TWin32ContractInjector final : public IContractInjector {
public:
    std::string Backend() const override { return "win32"; }
    void Flush() override { GdiFlush(); }

    void FocusOn(HWND window) override { SetFocus(window); }
    void Key(HWND focus, TVirtualKey key, bool down) override
    {
        // The repeat count 1; a release also has the previous-state and transition bits.
        LPARAM flags = down ? 1 : static_cast<LPARAM>(0xC0000001u);
        PostMessageW(focus, down ? WM_KEYDOWN : WM_KEYUP, key, flags);
    }
    void MovePointer(HWND window, int x, int y) override
    {
        POINT point { x, y };
        ClientToScreen(window, &point);
        // A move to where the pointer already is (a run before left it
        // there) makes no message: a step beside it first.
        POINT now {};
        if (GetCursorPos(&now) && now.x == point.x && now.y == point.y)
            SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, POINT { point.x + 1, point.y });
        SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, point);
    }
    void LeftButton(bool down) override { SendMouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP); }
    void WheelNotch(bool away) override { SendMouse(MOUSEEVENTF_WHEEL, {}, away ? WHEEL_DELTA : -WHEEL_DELTA); }

    // What the frame's close button posts.
    void RequestClose(HWND topLevel) override { PostMessageW(topLevel, WM_CLOSE, 0, 0); }
    bool DestroyFromOutside(HWND window) override { return ::DestroyWindow(window) != FALSE; }
    bool Iconify(HWND topLevel) override
    {
        ::ShowWindow(topLevel, SW_MINIMIZE);
        return true;
    }

    std::optional<TRgb> PixelAt(HWND window, int x, int y) override
    {
        HDC dc = ::GetDC(window);
        TPixelBlock pixels = DeviceContextPixels(dc, TRect { x, y, x + 1, y + 1 });
        ::ReleaseDC(window, dc);
        return pixels.Rgb.empty() ? std::optional<TRgb>(0xFF000000u) : pixels.At(0, 0);
    }
    // Under Wine a GL child window's swapped frames reach neither the screen
    // nor its window surface (see Screen.h's SwappedFramesReadable).
    bool SwappedFramesOnScreen() const override { return false; }
    // The shape this thread's windows set; none is no pointer drawn.
    std::optional<bool> PointerDrawn() override { return GetCursor() != nullptr; }

    int DesktopPixelsPerInch() override
    {
        HDC screen = ::GetDC(nullptr);
        int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        return dpi;
    }
    // The desktop's figure is read once, when a session starts.
    bool SetDesktopPixelsPerInch(int) override { return false; }
};
}

std::unique_ptr<IContractInjector> NewContractInjector() { return std::make_unique<TWin32ContractInjector>(); }

::testing::Environment* NewContractScreen() { return new ::testing::Environment(); }
