/*
 * Starts a program for a Windows test and reads windows, cursors and pixels. The child is followed
 * by two routes: Win32 calls on its process handle and id, and its Linux process under /proc,
 * found by a token put in its command line. Each /proc figure looks that folder up afresh, so it
 * yields its not-found value once the process is gone. The pixel readers all return colours as
 * 0xRRGGBB, but GL rows run from the bottom up and device context rows from the top down.
 */
#include "Win32Inspect.h"

#include "LoopSupport.h"
#include "OpenGL.h"
#include "WaitUntil.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

void PumpMessagesFor10Ms()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::wstring WindowsPathOf(const std::string& unixPath)
{
    // "/tmp/a.exe" becomes "Z:\tmp\a.exe". Each byte is widened by itself, through unsigned char
    // so that one above 127 is not sign-extended.
    std::wstring path = L"Z:";
    for (char c : unixPath)
        path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

TWin32ChildProcess::TWin32ChildProcess(const std::string& unixPath, const std::wstring& arguments)
{
    // The process id keeps two test runs apart and the counter two children of one run: process
    // 120 gives its first child "--glpanel-test-120-1".
    static int started = 0;
    FToken = "--glpanel-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++started);
    std::wstring path = WindowsPathOf(unixPath);
    // In the program's own name, argv[0], which it does not read: its
    // arguments stay its own (CubeDemo refuses any it does not know).
    std::wstring commandLine = L"\"" + path + L" " + std::wstring(FToken.begin(), FToken.end()) + L"\""
        + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info {};
    // The path goes in as the application name, so the quoted first word need not name a real
    // file. CreateProcessW may write to the command line, hence a mutable buffer. On failure
    // FProcess stays null, which Started() reports.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return;
    CloseHandle(info.hThread);
    // Kept open until the destructor: while a handle is open, Windows does not give the id to
    // another process, so Windows() cannot pick up a stranger's windows.
    FProcess = info.hProcess;
    FId = info.dwProcessId;
}

TWin32ChildProcess::~TWin32ChildProcess()
{
    if (!FProcess)
        return;
    if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(FProcess, 99);
        // TerminateProcess returns before the process has ended, so give it up to five seconds to
        // go.
        WaitForSingleObject(FProcess, 5000);
    }
    CloseHandle(FProcess);
}

namespace {
struct TWindowSearch {
    DWORD Process;
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM search)
{
    auto* s = reinterpret_cast<TWindowSearch*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == s->Process && IsWindowVisible(window))
        s->Found.push_back(window);
    // TRUE keeps the enumeration going; FALSE would stop it at this window.
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM found)
{
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}
}

std::vector<HWND> TWin32ChildProcess::Windows() const
{
    TWindowSearch search { FId, {} };
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND TWin32ChildProcess::WaitForWindow(int limitMs) const
{
    // Holds the answer, which is why WaitUntil's own result is dropped: it is still nullptr if no
    // window showed up in time.
    HWND found = nullptr;
    (void)WaitUntil(
        [&] {
            std::vector<HWND> windows = Windows();
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        std::chrono::milliseconds(limitMs), PumpMessagesFor10Ms);
    return found;
}

bool TWin32ChildProcess::WaitForExit(int limitMs, DWORD& status)
{
    // A limit of -1 turns into INFINITE in the cast. When this returns false, status is left as
    // the caller had it.
    if (!FProcess || WaitForSingleObject(FProcess, static_cast<DWORD>(limitMs)) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(FProcess, &status);
    return true;
}

namespace {
// Empty when the file cannot be read: a process that ends while the others
// are looked through takes its /proc files along, and reading one of them
// then fails, which the C++ library reports by throwing.
std::string FileText(const std::wstring& path)
{
    try {
        std::ifstream file(path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
}
}

std::wstring TWin32ChildProcess::LinuxProcessFolder() const
{
    WIN32_FIND_DATAW entry {};
    HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &entry);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    std::wstring found;
    do {
        std::wstring name = entry.cFileName;
        // Only all-digit names in /proc are processes; this also passes over "self", "." and "..".
        if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos)
            continue;
        if (FileText(L"Z:\\proc\\" + name + L"\\cmdline").find(FToken) != std::string::npos) {
            found = L"Z:\\proc\\" + name;
            break;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

double TWin32ChildProcess::CpuSeconds() const
{
    std::wstring found = LinuxProcessFolder();
    if (found.empty())
        return -1.0;
    // Fields 14 and 15 of stat, after the parenthesised name: user and system
    // time in the kernel's 100 ticks a second.
    std::string stat = FileText(found + L"\\stat");
    // The program's name may itself hold spaces and brackets, so the last ')' is the one that ends
    // it.
    std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return -1.0;
    // Skipping ") " makes the process state, field 3, the first one read, which is why the count
    // below starts at 3.
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    // 250 user and 50 system ticks give 3.0 seconds.
    return static_cast<double>(user + system) / 100.0;
}

long TWin32ChildProcess::PeakMemoryKiB() const
{
    std::wstring found = LinuxProcessFolder();
    if (found.empty())
        return -1;
    std::istringstream status(FileText(found + L"\\status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

std::string TWin32ChildProcess::MappedFiles() const
{
    std::wstring found = LinuxProcessFolder();
    return found.empty() ? std::string() : FileText(found + L"\\maps");
}

HCURSOR CursorAfterPointerMovesTo(POINT p)
{
    INPUT move {};
    move.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 across the primary screen: at 1920 pixels wide, x = 1919
    // maps to 65535 and x = 960 to 32785.
    move.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof move);
    // SendInput only queues the move. The loop has to run for the window under the pointer to get
    // its messages and set the cursor.
    RunLoopFor(150);
    return GetCursor();
}

std::vector<HWND> ChildWindowsOf(HWND parent)
{
    std::vector<HWND> found;
    // This also collects the children's own children, at any depth.
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

TRect ScreenRectOf(HWND window)
{
    RECT r {};
    GetWindowRect(window, &r);
    return TRect { r.left, r.top, r.right, r.bottom };
}

TRect RectInParentOf(HWND child)
{
    RECT r {};
    GetWindowRect(child, &r);
    // The rectangle is passed as two points, its corners. With the parent's client area at (100,
    // 200) on the screen, a child at (110, 220) comes out at (10, 20).
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return TRect { r.left, r.top, r.right, r.bottom };
}

std::string WindowTitleOf(HWND window)
{
    // A longer title is cut to 255 characters, and each one outside ASCII becomes '?'.
    wchar_t title[256] = {};
    int length = GetWindowTextW(window, title, 256);
    std::string narrow;
    for (int i = 0; i < length; ++i)
        narrow += static_cast<char>(title[i] < 128 ? title[i] : '?');
    return narrow;
}

TPixelBlock DeviceContextPixels(HDC source, const TRect& area)
{
    TPixelBlock block;
    block.Width = area.Width();
    block.Height = area.Height();
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = block.Width;
    // A negative height puts the top row first in memory. At 32 bits a pixel the rows have no
    // padding, so the block can be copied in one go.
    info.bmiHeader.biHeight = -block.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, block.Width, block.Height, source, area.Left, area.Top, SRCCOPY);
        // GDI may batch drawing; the copy must be finished before the bitmap's memory is read
        // directly.
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        block.Rgb.assign(pixels, pixels + static_cast<std::size_t>(block.Width) * block.Height);
        // The top byte of a BI_RGB pixel has no defined value, so it is cleared to let colours
        // compare equal.
        for (std::uint32_t& p : block.Rgb)
            p &= 0xFFFFFF;
        // A bitmap cannot be deleted while it is selected into a device context.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    return block;
}

TPixelBlock ScreenPixels(const TRect& screenRect)
{
    HDC screen = GetDC(nullptr);
    TPixelBlock block = DeviceContextPixels(screen, screenRect);
    ReleaseDC(nullptr, screen);
    return block;
}

TPixelBlock GlBackBufferPixels(int width, int height)
{
    TPixelBlock block;
    block.Width = width;
    block.Height = height;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // The read buffer and pack alignment set here stay changed in the context afterwards.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    block.Rgb.reserve(static_cast<std::size_t>(width) * height);
    // Bytes 0x12, 0x34, 0x56 become 0x123456; alpha is dropped.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        block.Rgb.push_back((std::uint32_t(rgba[i]) << 16) | (std::uint32_t(rgba[i + 1]) << 8) | rgba[i + 2]);
    return block;
}
