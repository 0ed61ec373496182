// The cursor table on Windows: the system's standard shapes; none (-1) is
// SetCursor(NULL), which hides the pointer while it is over the window.
#include "Win32WindowSystem.h"

namespace {
struct TCursorShape {
    TCursor Id;
    LPCWSTR Shape;
};

const TCursorShape CursorShapes[] = {
    { crArrow, IDC_ARROW },
    { crCross, IDC_CROSS },
    { crIBeam, IDC_IBEAM },
    { crSizeNESW, IDC_SIZENESW },
    { crSizeNS, IDC_SIZENS },
    { crSizeNWSE, IDC_SIZENWSE },
    { crSizeWE, IDC_SIZEWE },
    { crUpArrow, IDC_UPARROW },
    { crHourGlass, IDC_WAIT },
    { crNo, IDC_NO },
    { crHandPoint, IDC_HAND },
};
}

HCURSOR Win32CursorOf(TCursor cursor)
{
    if (cursor == crNone)
        return nullptr;
    // Ids without a shape of their own show the arrow, like crDefault.
    LPCWSTR shape = IDC_ARROW;
    for (const TCursorShape& s : CursorShapes)
        if (s.Id == cursor)
            shape = s.Shape;
    // Shared system cursors: loaded, never destroyed.
    return LoadCursorW(nullptr, shape);
}

void TWin32WindowSystem::SetWindowCursor(HWND window, TCursor cursor)
{
    TWin32Window* record = RecordOf(window);
    if (!record)
        return;
    record->CursorId = cursor;
    // The pointer may be over the window already: it changes now, not at its next move.
    POINT pointer {};
    if (GetCursorPos(&pointer) && WindowFromPoint(pointer) == window)
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}
