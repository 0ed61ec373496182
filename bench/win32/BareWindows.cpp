/*
 * Creates the form and its child panel with USER32 and GDI alone. MakeBareWindows registers both
 * classes on its first call, creates the form hidden and the panel inside it, then shows the form.
 * From then on the two window procedures do the work as the caller's message loop dispatches to
 * them: the panel paints its caption, and the form's destruction posts WM_QUIT.
 */
#include "BareWindows.h"

#include "BenchFrame.h"

namespace {
constexpr wchar_t FormClass[] = L"BareForm";
constexpr wchar_t PanelClass[] = L"BarePanel";
constexpr wchar_t PanelCaption[] = L"OpenGlPanel1";

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Made at the first paint and kept for the life of the process, so repaints create no further
// fonts.
HFONT PanelFont()
{
    // Project1's font: 'MS Sans Serif', 11 pixels high at 96 dpi.
    static HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
    return font;
}

LRESULT CALLBACK PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
        SetCursor(nullptr);
        // TRUE ends the cursor's handling here; DefWindowProcW never gets to choose one.
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ before = SelectObject(dc, PanelFont());
        DrawTextW(dc, PanelCaption, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The panel's class has CS_OWNDC, so its DC keeps its selections between paints; the
        // earlier font is put back each time.
        SelectObject(dc, before);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterClasses(HINSTANCE instance)
{
    static bool registered = false;
    // A class name can be registered only once in a module, so later calls stop here.
    if (registered)
        return;
    registered = true;
    WNDCLASSEXW form {};
    form.cbSize = sizeof form;
    form.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    form.lpfnWndProc = FormProcedure;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    form.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
        GetSystemMetrics(SM_CYSMICON), 0));
    // A system colour stands for a brush as its index plus one: COLOR_BTNFACE is 15, so 16 is
    // stored.
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = FormClass;
    RegisterClassExW(&form);
    // The copy keeps the form's style, instance and face brush; only what differs is set below.
    WNDCLASSEXW panel = form;
    panel.lpfnWndProc = PanelProcedure;
    panel.hCursor = nullptr;
    panel.hIcon = panel.hIconSm = nullptr;
    panel.lpszClassName = PanelClass;
    RegisterClassExW(&panel);
}
}

TBareWindows MakeBareWindows(const wchar_t* caption, int left, int top)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterClasses(instance);
    TBareWindows windows;
    windows.Form = CreateWindowExW(0, FormClass, caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, left, top, 870, 640,
        nullptr, nullptr, instance, nullptr);
    // WS_VISIBLE shows nothing until the form itself is shown.
    windows.Panel = CreateWindowExW(0, PanelClass, PanelCaption, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 116, 52,
        BenchFrameWidth, BenchFrameHeight, windows.Form, nullptr, instance, nullptr);
    ShowWindow(windows.Form, SW_SHOWNORMAL);
    UpdateWindow(windows.Form);
    return windows;
}
