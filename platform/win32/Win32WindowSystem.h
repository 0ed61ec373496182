// The Win32 implementation of TWindowSystem: USER32 windows and messages,
// GDI drawing and text. Its methods are spread over the Win32*.cpp files of
// this folder, one concern each. The GL calls of WinApi.h are the system's
// own (OPENGL32); Gl() hands them out through the boundary (Win32Gl.cpp).
#pragma once

#include "WindowSystem.h"

#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The backend's record of one window it made, found from the handle.
struct TWin32Window {
    HWND Handle = nullptr;
    // Cleared before the window is destroyed: a half-destroyed window calls no handler.
    IWindowEventSink* Sink = nullptr;
    bool TopLevel = false;
    TRgb Background = 0;
    TCursor CursorId = crDefault;
    // Set while our own SetWindowPos runs: the caller knows the new geometry already.
    bool Placing = false;
    // The device context of the WM_PAINT being handled, drawn on in place of GetDC's.
    HDC PaintDC = nullptr;
    unsigned long Serial = 0; // creation order
};

// The system's GL calls as the boundary's (Win32Gl.cpp).
TGlBackend& Win32GlBackend();

class TWin32WindowSystem final : public TWindowSystem {
public:
    TWin32WindowSystem();
    ~TWin32WindowSystem() override;

    std::string DisplayName() const override { return "Win32"; }
    int ScreenPixelsPerInch() const override { return FPixelsPerInch; }
    // The executable's name without its folder and ".exe".
    std::string ProgramName() const override;

    HWND CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink) override;
    void DestroyWindow(HWND window) override;
    void SetWindowBounds(HWND window, int left, int top, int width, int height) override;
    void ShowWindow(HWND window, bool visible) override;
    void SetWindowTitle(HWND window, const std::string& title) override;
    void SetWindowIcon(HWND window, const TIconImage& icon) override;
    void SetWindowBackground(HWND window, TRgb color) override;
    void SetWindowCursor(HWND window, TCursor cursor) override;
    TRect WindowClientRect(HWND window) override;
    void InvalidateWindow(HWND window) override;
    bool WindowViewable(HWND window) override;
    void SetCapture(HWND window) override;
    void ReleaseCapture() override;
    HWND GetCapture() const override;

    // GetSysColor, asked each time: the user may change the theme while a program runs.
    TRgb SystemColorRgb(int index) override;
    void FillRect(HWND window, const TRect& rect, TRgb color) override;
    void DrawLine(HWND window, int x1, int y1, int x2, int y2, TRgb color, int width, bool dashed) override;
    TBackendFont* OpenFont(const TFontRequest& request) override;
    TTextMetrics MeasureText(TBackendFont* font, const std::string& text) override;
    void DrawTextLine(HWND window, int x, int y, const std::string& text, TBackendFont* font, TRgb color) override;

    int EventsPending() override;
    void DispatchNextEvent() override;
    bool WaitForEvents(int timeoutMs) override;
    void Wake() override;

    void ShowMessageWindow(const std::string& title, const std::string& text) override;

    void SetModalLoopIdle(TIdleStep step) override { FModalLoopIdle = std::move(step); }

    // The window procedure's side (Win32WindowProc.cpp).
    LRESULT HandleMessage(TWin32Window& window, UINT message, WPARAM wParam, LPARAM lParam);
    TWin32Window* RecordOf(HWND handle) const;
    void ForgetWindow(HWND handle);

private:
    void ReportGeometry(TWin32Window& window);
    void Paint(TWin32Window& window);
    void Key(TWin32Window& window, UINT message, WPARAM key);
    bool Mouse(TWin32Window& window, UINT message, WPARAM wParam, LPARAM lParam);
    bool SetCursorFor(HWND under);
    void RunModalLoopIdle();
    // An exception a handler threw inside the window procedure, which it
    // cannot leave: taken up again once DispatchMessage has returned.
    void Hold(std::exception_ptr error);
    void RethrowHeld();
    HWND MainTopLevelWindow() const;

    int FPixelsPerInch = 96;
    HANDLE FWakeEvent = nullptr;
    std::unordered_map<HWND, std::unique_ptr<TWin32Window>> FWindows;
    unsigned long FNextSerial = 1;
    std::exception_ptr FHeld;
    TIdleStep FModalLoopIdle;
    bool FInModalLoop = false;
    HICON FBigIcon = nullptr;
    HICON FSmallIcon = nullptr;
    std::vector<HICON> FMadeIcons; // SetWindowIcon's, destroyed with the backend

};

// Whether the Win32 backend is the one connected (not the null one, or none).
bool Win32Connected();
// The connected backend (only while Win32Connected()).
TWin32WindowSystem& Win32WindowSystem();

// The window class every window of ours belongs to.
extern const wchar_t Win32WindowClassName[];

// The shift state now: modifier keys and mouse buttons held.
TShiftState Win32ShiftStateNow();

// UTF-8 (our strings) to UTF-16 (the system's) and back.
std::wstring Utf16Of(const std::string& text);
std::string Utf8Of(const std::wstring& text);

// 0xRRGGBB as GDI's 0x00BBGGRR.
inline COLORREF ColorRefOf(TRgb color)
{
    return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// GDI's 0x00BBGGRR as 0xRRGGBB.
inline TRgb RgbOfColorRef(COLORREF color)
{
    return (TRgb { GetRValue(color) } << 16) | (TRgb { GetGValue(color) } << 8) | GetBValue(color);
}

// Fonts opened by the backend.
HFONT Win32FontHandle(TBackendFont* font);
void Win32CloseFonts();

// The cursor shape of a cursor id (nullptr for none), loaded once.
HCURSOR Win32CursorOf(TCursor cursor);

// A device context to draw on a window with, released (and its selections
// put back) at the end of the scope. Inside WM_PAINT it is the paint's own.
class TWin32DeviceContext {
public:
    TWin32DeviceContext(TWin32WindowSystem& ws, HWND window);
    ~TWin32DeviceContext();
    TWin32DeviceContext(const TWin32DeviceContext&) = delete;
    TWin32DeviceContext& operator=(const TWin32DeviceContext&) = delete;
    HDC Get() const { return FDC; }

private:
    HWND FWindow = nullptr;
    HDC FDC = nullptr;
    bool FReleased = false;
    int FSaved = 0;
};
