// The Win32/WGL-shaped calls the GL panel is written against, with our own
// declarations. The X11 backend implements them on GLX; zero handles mean
// none, and failures return zero or FALSE without ending the process.
#pragma once

#include "WindowSystem.h"

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

struct TDeviceContext;
struct TRenderingContext;
using HDC = TDeviceContext*;
using HGLRC = TRenderingContext*;

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is 40 bytes, as callers' nSize says");

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_STEREO = 0x00000002;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr DWORD PFD_SUPPORT_GDI = 0x00000010;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;
constexpr BYTE PFD_MAIN_PLANE = 0;

// The device context of a window (its drawable), valid until ReleaseDC or
// the window's destruction.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// The 1-based index of the closest format, or 0.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
// Gives the window that format (once; a second call fails).
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request);
// Fills in the description of a format; returns the number of formats, 0 on failure.
int DescribePixelFormat(HDC dc, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description);
int GetPixelFormat(HDC dc);
BOOL SwapBuffers(HDC dc);

HGLRC wglCreateContext(HDC dc);
// With zero handles, releases the thread's current context.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
