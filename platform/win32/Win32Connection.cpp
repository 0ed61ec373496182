// The backend's lifetime: the process marked DPI-aware, the window class,
// the wake-up event; tearing down what is left at the end.
#include "Win32WindowSystem.h"

#include "WindowSystemBackends.h"

namespace {
TWin32WindowSystem* Connection = nullptr;

LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent while CreateWindowExW runs, before the record is
    // attached, and after the record is gone, are the system's alone.
    TWin32Window* window = Connection ? Connection->RecordOf(handle) : nullptr;
    if (message == WM_NCDESTROY && Connection) {
        // Still with its sink, so not destroyed through DestroyWindow (which
        // detaches it first): its control hears that the handle is gone.
        // Children get WM_NCDESTROY before their parent, as the sinks expect.
        IWindowEventSink* sink = window ? window->Sink : nullptr;
        Connection->ForgetWindow(handle);
        LRESULT result = DefWindowProcW(handle, message, wParam, lParam);
        if (sink)
            sink->WindowDestroyed();
        return result;
    }
    if (!window)
        return DefWindowProcW(handle, message, wParam, lParam);
    return Connection->HandleMessage(*window, message, wParam, lParam);
}
}

const wchar_t Win32WindowClassName[] = L"GlPanelWindow";

TWin32WindowSystem::TWin32WindowSystem()
{
    // Our own pixels at the screen's real resolution, not the system's
    // stretched bitmap of a 96-dpi window; layouts scale from 96 themselves.
    SetProcessDPIAware();
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    FPixelsPerInch = dpi > 0 ? dpi : 96;
    SetGl(&Win32GlBackend());

    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The program's icon resource, where it has one.
    FBigIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    FSmallIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
        GetSystemMetrics(SM_CYSMICON), 0));
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    // Each window keeps its device context (a GL panel holds it for its
    // whole life); redrawn whole when resized, as on the other backend.
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = FBigIcon;
    windowClass.hIconSm = FSmallIcon;
    windowClass.lpszClassName = Win32WindowClassName;
    RegisterClassExW(&windowClass);
    FWakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

TWin32WindowSystem::~TWin32WindowSystem()
{
    while (!FWindows.empty()) {
        HWND any = FWindows.begin()->first;
        HWND root = GetAncestor(any, GA_ROOT);
        DestroyWindow(root && RecordOf(root) ? root : any);
    }
    Win32CloseFonts();
    UnregisterClassW(Win32WindowClassName, GetModuleHandleW(nullptr));
    if (FBigIcon)
        DestroyIcon(FBigIcon);
    if (FSmallIcon)
        DestroyIcon(FSmallIcon);
    for (HICON icon : FMadeIcons)
        DestroyIcon(icon);
    if (FWakeEvent)
        CloseHandle(FWakeEvent);
    // Reachable until here, so the windows' last messages find their records gone.
    if (Connection == this)
        Connection = nullptr;
}

TWin32Window* TWin32WindowSystem::RecordOf(HWND handle) const
{
    auto it = FWindows.find(handle);
    return it == FWindows.end() ? nullptr : it->second.get();
}

void TWin32WindowSystem::ForgetWindow(HWND handle) { FWindows.erase(handle); }

std::unique_ptr<TWindowSystem> ConnectWin32WindowSystem()
{
    auto connection = std::make_unique<TWin32WindowSystem>();
    Connection = connection.get();
    return connection;
}

bool Win32Connected() { return Connection != nullptr; }

std::string TWin32WindowSystem::ProgramName() const
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
        name.resize(name.size() - 4);
    return name.empty() ? "glpanel" : Utf8Of(name);
}

TWin32WindowSystem& Win32WindowSystem() { return *Connection; }

std::wstring Utf16Of(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8Of(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}
