// The cursor table on Windows: the system's standard shapes; none (-1) is
// SetCursor(NULL), which hides the pointer while it is over the window.
#include "Win32WindowSystem.h"

namespace {
struct TCursorShape {
    int Id;
    LPCWSTR Shape;
};

// The ids are the cursor table's (Controls.h): crArrow -2 ... crHandPoint -21.
const TCursorShape CursorShapes[] = {
    { -2, IDC_ARROW },
    { -3, IDC_CROSS },
    { -4, IDC_IBEAM },
    { -6, IDC_SIZENESW },
    { -7, IDC_SIZENS },
    { -8, IDC_SIZENWSE },
    { -9, IDC_SIZEWE },
    { -10, IDC_UPARROW },
    { -11, IDC_WAIT },
    { -18, IDC_NO },
    { -21, IDC_HAND },
};
}

HCURSOR Win32CursorOf(int cursor)
{
    if (cursor == -1)
        return nullptr;
    // Ids without a shape of their own show the arrow, like crDefault.
    LPCWSTR shape = IDC_ARROW;
    for (const TCursorShape& s : CursorShapes)
        if (s.Id == cursor)
            shape = s.Shape;
    // Shared system cursors: loaded, never destroyed.
    return LoadCursorW(nullptr, shape);
}

void TWin32WindowSystem::SetWindowCursor(HWND window, int cursor)
{
    TWin32Window* record = FindWindow(window);
    if (!record)
        return;
    record->CursorId = cursor;
    // The pointer may be over the window already: it changes now, not at its next move.
    POINT pointer {};
    if (GetCursorPos(&pointer) && WindowFromPoint(pointer) == window)
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}
