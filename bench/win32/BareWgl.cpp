// The bare Win32/WGL program the Windows figures measure CubeDemo.exe
// against: BareWin32's windows, drawing the benchmark's frame through WGL
// on the child for as long as it runs.
#include "BareGl.h"
#include "BareWindows.h"

int main()
{
    TBareWindows windows = MakeBareWindows(L"Form1");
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
