// The window procedure: painting, geometry, closing, keys and the cursor
// handed to the window's sink. A C++ exception cannot travel through the
// system's frames between DispatchMessage and us, so a handler's exception
// is held here and thrown again once DispatchMessage has returned.
#include "Win32WindowSystem.h"

namespace {
// The timer that keeps the idle step running during a move or resize.
constexpr UINT_PTR ModalLoopIdleTimer = 1;
}

void TWin32WindowSystem::Hold(std::exception_ptr error)
{
    // The first one is what went wrong; later ones follow from it.
    if (!FHeld)
        FHeld = error;
}

void TWin32WindowSystem::RethrowHeld()
{
    if (!FHeld)
        return;
    std::exception_ptr error = FHeld;
    FHeld = nullptr;
    std::rethrow_exception(error);
}

LRESULT TWin32WindowSystem::HandleMessage(TWin32Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND handle = window.Handle;
    try {
        switch (message) {
        case WM_ERASEBKGND: {
            RECT client {};
            GetClientRect(handle, &client);
            HBRUSH brush = CreateSolidBrush(ColorRefOf(window.Background));
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_MOVE:
        case WM_SIZE:
            if (window.TopLevel && !window.Placing && !IsIconic(handle) && window.Sink)
                ReportGeometry(window);
            return 0;
        case WM_CLOSE:
            // Closing is the sink's decision: the main form ends the loop, another hides.
            if (window.Sink)
                window.Sink->WindowCloseRequested();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            Key(window, message, wParam);
            // Alt and F10 still reach the system (its menu keys).
            if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
                break;
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_MOUSEWHEEL:
            if (Mouse(window, message, wParam, lParam))
                return 0;
            break;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == handle && SetCursorFor(handle))
                return TRUE;
            if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) != handle)
                return FALSE; // a child's own choice: the window under the pointer decides
            break;
        case WM_ENTERSIZEMOVE:
            FInModalLoop = true;
            SetTimer(handle, ModalLoopIdleTimer, USER_TIMER_MINIMUM, nullptr);
            return 0;
        case WM_EXITSIZEMOVE:
            KillTimer(handle, ModalLoopIdleTimer);
            FInModalLoop = false;
            return 0;
        case WM_TIMER:
            if (wParam == ModalLoopIdleTimer) {
                RunModalLoopIdle();
                return 0;
            }
            break;
        default:
            break;
        }
    } catch (...) {
        Hold(std::current_exception());
        return 0;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

void TWin32WindowSystem::ReportGeometry(TWin32Window& window)
{
    RECT outer {};
    GetWindowRect(window.Handle, &outer);
    window.Sink->WindowConfigured(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
}

void TWin32WindowSystem::Paint(TWin32Window& window)
{
    HWND handle = window.Handle;
    PAINTSTRUCT paint {};
    window.PaintDC = BeginPaint(handle, &paint);
    // EndPaint whatever the handler does: a window left invalid would be
    // sent WM_PAINT again and again. The handler may have destroyed the
    // window, and its record with it: the record is looked up again.
    struct TEndPaint {
        TWin32WindowSystem& Ws;
        HWND Handle;
        PAINTSTRUCT& Paint;
        ~TEndPaint()
        {
            if (TWin32Window* record = Ws.RecordOf(Handle))
                record->PaintDC = nullptr;
            EndPaint(Handle, &Paint);
        }
    } end { *this, handle, paint };
    if (window.Sink)
        window.Sink->WindowPaint();
}

void TWin32WindowSystem::Key(TWin32Window& window, UINT message, WPARAM key)
{
    // Keys go to the top-level window, which hands them to its active
    // control, as on the other backend.
    HWND root = GetAncestor(window.Handle, GA_ROOT);
    TWin32Window* target = root ? RecordOf(root) : nullptr;
    if (!target)
        target = &window;
    if (!target->Sink || key == 0 || key > 0xFE)
        return;
    std::uint16_t code = static_cast<std::uint16_t>(key);
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        target->Sink->WindowKeyDown(code, Win32ShiftStateNow());
    else
        target->Sink->WindowKeyUp(code, Win32ShiftStateNow());
}

bool TWin32WindowSystem::SetCursorFor(HWND under)
{
    // The first window from the pointer's outwards with a cursor of its own
    // sets it; -1 is none at all.
    for (HWND h = under; h; h = GetParent(h)) {
        TWin32Window* record = RecordOf(h);
        if (!record)
            break;
        if (record->CursorId != 0) {
            SetCursor(Win32CursorOf(record->CursorId));
            return true;
        }
        if (record->TopLevel)
            break;
    }
    return false;
}

void TWin32WindowSystem::RunModalLoopIdle()
{
    // A copy: the step may replace itself (a panel's InitGl, say).
    TIdleStep step = FModalLoopIdle;
    if (step)
        step();
}
