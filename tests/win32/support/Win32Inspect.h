// Looking at windows, processes and pixels from a Windows test: bounded
// waits, a child program under the same Wine server, the screen's pixels
// and the current GL context's.
#pragma once

#include "WindowPixels.h"
#include "WindowSystem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A pause for WaitUntil that handles this thread's messages meanwhile.
void PumpMessagesFor10Ms();

// The Windows path of a file of the build (Wine's Z: drive is the Unix root).
std::wstring WindowsPathOf(const std::string& unixPath);

// A program started by the test, ended by the destructor if it still runs.
class TWin32ChildProcess {
public:
    explicit TWin32ChildProcess(const std::string& unixPath, const std::wstring& arguments = L"");
    ~TWin32ChildProcess();
    TWin32ChildProcess(const TWin32ChildProcess&) = delete;
    TWin32ChildProcess& operator=(const TWin32ChildProcess&) = delete;

    bool Started() const { return FProcess != nullptr; }
    DWORD Id() const { return FId; }
    // Its visible top-level windows.
    std::vector<HWND> Windows() const;
    // The first visible top-level window within limitMs, or nullptr.
    HWND WaitForWindow(int limitMs) const;
    // Whether it ended within limitMs; its status goes to status.
    bool WaitForExit(int limitMs, DWORD& status);
    // User and kernel processor time so far, as Linux counts it for the
    // process Wine runs the program in (Wine's GetProcessTimes does not see
    // another process's running threads); -1 when that process is not found.
    double CpuSeconds() const;
    // The most resident memory that Linux process has had (VmHWM), in KiB;
    // -1 when it is not found.
    long PeakMemoryKiB() const;
    // The mapped files of that process (its /proc maps), empty when it is not found.
    std::string MappedFiles() const;

private:
    // Its folder in /proc, as a Windows path; empty when it is not found.
    std::wstring LinuxProcessFolder() const;
    HANDLE FProcess = nullptr;
    DWORD FId = 0;
    // Passed on the command line, in the program's name, to find its Linux
    // process in /proc.
    std::string FToken;
};

// The cursor this thread shows once the pointer has moved to the screen
// point p as input (SetCursorPos moves it without the messages a move
// sends) and the application's loop has run for a moment.
HCURSOR CursorAfterPointerMovesTo(POINT p);

std::vector<HWND> ChildWindowsOf(HWND parent);
// A window's outer rectangle on the screen, and a child's in its parent's client area.
TRect ScreenRectOf(HWND window);
TRect RectInParentOf(HWND child);
std::string WindowTitleOf(HWND window);

// The pixels of a screen rectangle, row by row.
using TPixelBlock = TWindowPixels;
TPixelBlock ScreenPixels(const TRect& screenRect);
// The same for a rectangle of a device context (a window's, for instance).
TPixelBlock DeviceContextPixels(HDC source, const TRect& area);
// The current GL context's back buffer, bottom row first as GL keeps it.
TPixelBlock GlBackBufferPixels(int width, int height);
