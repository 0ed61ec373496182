// The WGL extension calls of WinApi.h, passed on to the driver's own entry
// points. The driver gives those only while one of its contexts is current.
#include "WinApi.h"

#include "OpenGL.h"

namespace {
template <class Function>
Function DriverEntryPoint(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

// Before any window has a format there is no context to ask the driver
// through: a hidden window of its own gets one for the question.
template <class Function>
Function EntryPointThroughOwnWindow(const char* name);

// The entry point, found through a context of dc's own made for the
// question where none is current, or through a window of its own where dc
// has no pixel format yet.
template <class Function>
Function EntryPointFor(HDC dc, const char* name, bool ownWindowAllowed = true)
{
    if (wglGetCurrentContext())
        return DriverEntryPoint<Function>(name);
    HGLRC probe = dc && GetPixelFormat(dc) != 0 ? wglCreateContext(dc) : nullptr;
    if (!probe)
        return ownWindowAllowed ? EntryPointThroughOwnWindow<Function>(name) : nullptr;
    Function function = nullptr;
    if (wglMakeCurrent(dc, probe))
        function = DriverEntryPoint<Function>(name);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(probe);
    return function;
}

template <class Function>
Function EntryPointThroughOwnWindow(const char* name)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr),
        nullptr);
    if (!window)
        return nullptr;
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR request {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    Function function = nullptr;
    if (SetPixelFormat(dc, ChoosePixelFormat(dc, &request), &request))
        function = EntryPointFor<Function>(dc, name, false);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return function;
}

using TGetExtensionsString = const char*(WINAPI*)(HDC);
using TChoosePixelFormat = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
using TCreateContextAttribs = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using TSwapInterval = BOOL(WINAPI*)(int);
using TGetSwapInterval = int(WINAPI*)();
}

const char* wglGetExtensionsStringARB(HDC dc)
{
    auto get = EntryPointFor<TGetExtensionsString>(dc, "wglGetExtensionsStringARB");
    const char* extensions = get ? get(dc) : nullptr;
    return extensions ? extensions : "";
}

int wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes, unsigned int maxFormats,
    int* formats, unsigned int* formatCount)
{
    auto choose = EntryPointFor<TChoosePixelFormat>(dc, "wglChoosePixelFormatARB");
    if (!choose) {
        if (formatCount)
            *formatCount = 0;
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    UINT count = 0;
    BOOL chosen = choose(dc, intAttributes, floatAttributes, maxFormats, formats, &count);
    if (formatCount)
        *formatCount = count;
    return chosen;
}

HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC shareContext, const int* attributes)
{
    auto create = EntryPointFor<TCreateContextAttribs>(dc, "wglCreateContextAttribsARB");
    if (!create) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Drivers do not all say why they refused: no stale code may stand in.
    SetLastError(0);
    return create(dc, shareContext, attributes);
}

namespace {
// The current context's device context where its driver lists the extension.
HDC CurrentDeviceContextWith(const char* extension)
{
    HDC dc = wglGetCurrentDC();
    return dc && ExtensionListed(wglGetExtensionsStringARB(dc), extension) ? dc : nullptr;
}
}

int wglSwapIntervalEXT(int interval)
{
    HDC dc = CurrentDeviceContextWith("WGL_EXT_swap_control");
    auto set = dc ? DriverEntryPoint<TSwapInterval>("wglSwapIntervalEXT") : nullptr;
    if (!set) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    if (interval < 0 && !ExtensionListed(wglGetExtensionsStringARB(dc), "WGL_EXT_swap_control_tear")) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    return set(interval);
}

int wglGetSwapIntervalEXT()
{
    auto get = CurrentDeviceContextWith("WGL_EXT_swap_control")
        ? DriverEntryPoint<TGetSwapInterval>("wglGetSwapIntervalEXT")
        : nullptr;
    return get ? get() : 0;
}
