// Window records: creating, placing, showing and destroying the USER32
// windows behind HWND.
#include "Win32WindowSystem.h"

#include <algorithm>
#include <vector>

namespace {
constexpr DWORD TopLevelStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// GL surfaces need the clipping styles: nothing else draws over their pixels.
constexpr DWORD ChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Marks a window's record as placing for the scope of our own SetWindowPos.
class TPlacing {
public:
    explicit TPlacing(TWin32Window* window)
        : FWindow(window)
    {
        if (FWindow)
            FWindow->Placing = true;
    }
    ~TPlacing()
    {
        if (FWindow)
            FWindow->Placing = false;
    }
    TPlacing(const TPlacing&) = delete;
    TPlacing& operator=(const TPlacing&) = delete;

private:
    TWin32Window* FWindow;
};
}

namespace {
BOOL CALLBACK DetachChild(HWND child, LPARAM backend)
{
    if (TWin32Window* record = reinterpret_cast<TWin32WindowSystem*>(backend)->RecordOf(child))
        record->Sink = nullptr;
    return TRUE;
}
}

HWND TWin32WindowSystem::CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink)
{
    bool topLevel = params.Parent == nullptr;
    std::wstring title = Utf16Of(params.Title);
    // Geometry as the other backend has it: a top-level window's outer
    // frame, a child's place in its parent's client area.
    HWND handle = CreateWindowExW(0, Win32WindowClassName, topLevel ? title.c_str() : L"",
        topLevel ? TopLevelStyle : ChildStyle, params.Left, params.Top, std::max(1, params.Width),
        std::max(1, params.Height), params.Parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle)
        return nullptr;
    // Attached only now: the messages CreateWindowExW sent went to the
    // system alone, so no handler ran on a control whose window was half made.
    auto record = std::make_unique<TWin32Window>();
    record->Handle = handle;
    record->Sink = sink;
    record->TopLevel = topLevel;
    record->Background = params.Background;
    record->Serial = FNextSerial++;
    FWindows.emplace(handle, std::move(record));
    return handle;
}

void TWin32WindowSystem::DestroyWindow(HWND window)
{
    TWin32Window* record = RecordOf(window);
    if (!record)
        return;
    // The window and every child it takes along stop calling handlers
    // first: what DestroyWindow sends on the way reaches no half-destroyed control.
    record->Sink = nullptr;
    EnumChildWindows(window, DetachChild, reinterpret_cast<LPARAM>(this));
    ::DestroyWindow(window);
    // WM_NCDESTROY dropped the records; a window of another thread would not have sent it yet.
    FWindows.erase(window);
}

void TWin32WindowSystem::SetWindowBounds(HWND window, int left, int top, int width, int height)
{
    TWin32Window* record = RecordOf(window);
    if (!record)
        return;
    TPlacing placing(record);
    SetWindowPos(window, nullptr, left, top, std::max(1, width), std::max(1, height),
        SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32WindowSystem::ShowWindow(HWND window, bool visible)
{
    TWin32Window* record = RecordOf(window);
    if (!record)
        return;
    // A first showing sends WM_SIZE and WM_MOVE from inside the call; the
    // caller knows the geometry, and a sink hears only from the queue.
    TPlacing placing(record);
    if (!visible) {
        // A window that cannot be seen takes no pointer input: its capture
        // ends, as X ends the grab of a window unmapped.
        HWND captured = ::GetCapture();
        if (captured && (captured == window || IsChild(window, captured)))
            ::ReleaseCapture();
        ::ShowWindow(window, SW_HIDE);
        return;
    }
    ::ShowWindow(window, record->TopLevel ? SW_SHOW : SW_SHOWNA);
}

void TWin32WindowSystem::SetWindowTitle(HWND window, const std::string& title)
{
    TWin32Window* record = RecordOf(window);
    if (record && record->TopLevel)
        SetWindowTextW(window, Utf16Of(title).c_str());
}

void TWin32WindowSystem::SetWindowBackground(HWND window, TRgb color)
{
    if (TWin32Window* record = RecordOf(window)) {
        record->Background = color;
        InvalidateRect(window, nullptr, TRUE);
    }
}

TRect TWin32WindowSystem::WindowClientRect(HWND window)
{
    RECT client {};
    if (!RecordOf(window) || !GetClientRect(window, &client))
        return TRect {};
    return TRect { 0, 0, std::max<int>(1, client.right), std::max<int>(1, client.bottom) };
}

void TWin32WindowSystem::InvalidateWindow(HWND window)
{
    if (RecordOf(window) && IsWindowVisible(window))
        InvalidateRect(window, nullptr, TRUE);
}

bool TWin32WindowSystem::WindowViewable(HWND window)
{
    // IsWindowVisible asks the window and every parent; a minimised
    // top-level window is still "visible" to it.
    return RecordOf(window) && IsWindowVisible(window) && !IsIconic(GetAncestor(window, GA_ROOT));
}

HWND TWin32WindowSystem::MainTopLevelWindow() const
{
    // The oldest shown top-level window: the one a message box belongs to.
    const TWin32Window* oldest = nullptr;
    for (const auto& [handle, record] : FWindows)
        if (record->TopLevel && IsWindowVisible(handle) && (!oldest || record->Serial < oldest->Serial))
            oldest = record.get();
    return oldest ? oldest->Handle : nullptr;
}
