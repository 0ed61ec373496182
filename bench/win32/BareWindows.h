// What a bare Win32 program makes, for the Windows figures to measure the
// panel's programs against: Project1's windows with USER32 and GDI alone
// (an 870 by 640 top-level window at 192,107 whose class has the program's
// MAINICON, and a 185 by 201 child at 116,52 showing no pointer and its
// caption in Project1's font).
#pragma once

#include "WindowsHeaders.h"

struct TBareWindows {
    HWND Form = nullptr;
    HWND Panel = nullptr;
};

// Shown, the form's top-left corner at (left, top); a closed form ends the
// thread's message loop (WM_QUIT).
TBareWindows MakeBareWindows(const wchar_t* caption, int left = 192, int top = 107);
