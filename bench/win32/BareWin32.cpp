// The bare Win32 program the Windows figures measure Project1.exe and
// CubeDemo.exe against: the same windows with USER32 and GDI alone.
//   BareWin32        the windows, waiting for messages as Project1 does
//   BareWin32 gl     the same, drawing the benchmark's frame through WGL
//                    on the child for as long as it runs
#include "BareWindows.h"

#include <cstring>

int main(int argc, char** argv)
{
    bool drawing = false;
    for (int i = 1; i < argc; ++i)
        drawing = drawing || std::strcmp(argv[i], "gl") == 0;
    TBareWindows windows = MakeBareWindows(L"Form1");
    if (!drawing) {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return 0;
    }
    TBareGl gl(windows.Panel);
    if (!gl.Usable())
        return 1;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return 0;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        gl.DrawFrame();
    }
}
