// The bare Win32 program the Windows figures measure Project1.exe against:
// the same windows with USER32 and GDI alone, waiting for messages as
// Project1 does. It imports no GL library, as a program drawing no GL would not.
#include "BareWindows.h"

int main()
{
    MakeBareWindows(L"Form1");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
