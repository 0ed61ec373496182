// The Win32/WGL-shaped calls the GL panel is written against. Zero handles
// mean none, and failures return zero without ending the process.
//
// How these names live beside a host's headers, for every backend:
// - Under _WIN32 this header is <windows.h>: HDC, HGLRC, BOOL, DWORD,
//   PIXELFORMATDESCRIPTOR, the PFD_ flags and the GDI and WGL functions are
//   the system's own, and nothing here declares them a second time. A
//   backend there implements only what windows.h leaves to it.
// - Elsewhere the functions, the descriptor and the flags below are ours,
//   with the same names, and nothing else of Win32's global vocabulary is
//   declared: no TRUE or FALSE (glib, curses and libjpeg define them as
//   macros), no BOOL, BYTE, WORD or DWORD (X11's Xmd.h types BYTE and BOOL
//   otherwise). A Win32 BOOL result is an int here, nonzero for success; the
//   descriptor's fields are fixed-width integers of the Win32 sizes. The
//   PFD_ flags are macros spelt as in wingdi.h and defined only when nobody
//   has defined them yet, so a Win32-style header may come before or after.
// - Portable code tests results as zero or nonzero and never names BOOL,
//   TRUE, FALSE or the integer types. Names of ours alone that windows.h
//   makes macros or declares (CreateWindow, DrawText, FormatMessage,
//   GetObject, MulDiv) are not used at all: the backend boundary says
//   CreateBackendWindow and DrawTextLine, messages come from LayerMessage.
//   Names that are the modelled platform's keep their spelling:
//   RegisterClass (see TypeInfo.h), the VK_ codes, the charsets.
#pragma once

#include "WindowSystem.h"

#ifndef _WIN32

#include <cstdint>

struct TDeviceContext;
struct TRenderingContext;
using HDC = TDeviceContext*;
using HGLRC = TRenderingContext*;

struct PIXELFORMATDESCRIPTOR {
    std::uint16_t nSize;
    std::uint16_t nVersion;
    std::uint32_t dwFlags;
    std::uint8_t iPixelType;
    std::uint8_t cColorBits;
    std::uint8_t cRedBits;
    std::uint8_t cRedShift;
    std::uint8_t cGreenBits;
    std::uint8_t cGreenShift;
    std::uint8_t cBlueBits;
    std::uint8_t cBlueShift;
    std::uint8_t cAlphaBits;
    std::uint8_t cAlphaShift;
    std::uint8_t cAccumBits;
    std::uint8_t cAccumRedBits;
    std::uint8_t cAccumGreenBits;
    std::uint8_t cAccumBlueBits;
    std::uint8_t cAccumAlphaBits;
    std::uint8_t cDepthBits;
    std::uint8_t cStencilBits;
    std::uint8_t cAuxBuffers;
    std::uint8_t iLayerType;
    std::uint8_t bReserved;
    std::uint32_t dwLayerMask;
    std::uint32_t dwVisibleMask;
    std::uint32_t dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is 40 bytes, as callers' nSize says");

#ifndef PFD_DOUBLEBUFFER
#define PFD_DOUBLEBUFFER 0x00000001
#endif
#ifndef PFD_STEREO
#define PFD_STEREO 0x00000002
#endif
#ifndef PFD_DRAW_TO_WINDOW
#define PFD_DRAW_TO_WINDOW 0x00000004
#endif
#ifndef PFD_DRAW_TO_BITMAP
#define PFD_DRAW_TO_BITMAP 0x00000008
#endif
#ifndef PFD_SUPPORT_GDI
#define PFD_SUPPORT_GDI 0x00000010
#endif
#ifndef PFD_SUPPORT_OPENGL
#define PFD_SUPPORT_OPENGL 0x00000020
#endif
#ifndef PFD_TYPE_RGBA
#define PFD_TYPE_RGBA 0
#endif
#ifndef PFD_TYPE_COLORINDEX
#define PFD_TYPE_COLORINDEX 1
#endif
#ifndef PFD_MAIN_PLANE
#define PFD_MAIN_PLANE 0
#endif

// The device context of a window (its drawable), valid until ReleaseDC or
// the window's destruction.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// The 1-based index of the closest format, or 0.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
// Gives the window that format (once; a second call fails).
int SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request);
// Fills in the description of a format; returns the number of formats, 0 on failure.
int DescribePixelFormat(HDC dc, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description);
int GetPixelFormat(HDC dc);
int SwapBuffers(HDC dc);

HGLRC wglCreateContext(HDC dc);
// With zero handles, releases the thread's current context.
int wglMakeCurrent(HDC dc, HGLRC context);
int wglDeleteContext(HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();

// The calling thread's last error code, as the calls here leave it.
std::uint32_t GetLastError();
void SetLastError(std::uint32_t error);
#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87
#endif

// A GL entry point (GL 1.2 and later, extensions), null when there is none
// of that name. As on GLX, an entry point may be given for a function the
// driver then lacks: check its version or extensions first.
using PROC = void (*)();
PROC wglGetProcAddress(const char* name);

#endif

// The panel's own choice of format: ChoosePixelFormat's, but never one
// without a depth buffer for a request that names no depth bits when one
// with depth qualifies. Hosts enable depth testing without asking for depth
// bits, and a solid drawn without a depth buffer shows its back faces. Our
// backends' choosers rank formats so already; where the system's does not
// (Mesa's format order under Wine), the system is asked again for the
// closest format with depth. A host's own ChoosePixelFormat stays the
// system's.
int ChoosePanelPixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);

// The WGL extensions the panel asks for, which windows.h does not declare
// (wglext.h has them as entry-point types): a backend offers them as plain
// functions, a Win32 one through the driver's wglGetProcAddress. The
// constants are macros spelt and valued as in wglext.h, defined only when
// nobody has defined them yet.

// The WGL extensions the server and driver of dc offer, space-separated
// (WGL_ARB_pixel_format, WGL_ARB_create_context, WGL_EXT_swap_control, ...);
// valid until the next call. Empty for a device context that cannot be used.
const char* wglGetExtensionsStringARB(HDC dc);

// WGL_ARB_pixel_format, WGL_ARB_multisample and WGL_ARB_framebuffer_sRGB:
// the attributes a descriptor has no field for (samples, sRGB).
#ifndef WGL_DRAW_TO_WINDOW_ARB
#define WGL_DRAW_TO_WINDOW_ARB 0x2001
#define WGL_DRAW_TO_BITMAP_ARB 0x2002
#define WGL_SUPPORT_OPENGL_ARB 0x2010
#define WGL_DOUBLE_BUFFER_ARB 0x2011
#define WGL_STEREO_ARB 0x2012
#define WGL_PIXEL_TYPE_ARB 0x2013
#define WGL_COLOR_BITS_ARB 0x2014
#define WGL_ALPHA_BITS_ARB 0x201B
#define WGL_ACCUM_BITS_ARB 0x201D
#define WGL_DEPTH_BITS_ARB 0x2022
#define WGL_STENCIL_BITS_ARB 0x2023
#define WGL_AUX_BUFFERS_ARB 0x2024
#define WGL_TYPE_RGBA_ARB 0x202B
#define WGL_TYPE_COLORINDEX_ARB 0x202C
#endif
#ifndef WGL_SAMPLE_BUFFERS_ARB
#define WGL_SAMPLE_BUFFERS_ARB 0x2041
#define WGL_SAMPLES_ARB 0x2042
#endif
#ifndef WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB
#define WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB 0x20A9
#endif
// Up to maxFormats indices of the formats that meet the zero-terminated
// (attribute, value) list, best first: flags and pixel type exactly, at
// least the samples asked for, sRGB where asked; the rest ranked as
// ChoosePixelFormat ranks them. floatAttributes may be null. Zero, with
// ERROR_INVALID_PARAMETER, for an attribute it does not know.
int wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes, unsigned int maxFormats,
    int* formats, unsigned int* formatCount);

// WGL_ARB_create_context and WGL_ARB_create_context_profile.
#ifndef WGL_CONTEXT_MAJOR_VERSION_ARB
#define WGL_CONTEXT_MAJOR_VERSION_ARB 0x2091
#define WGL_CONTEXT_MINOR_VERSION_ARB 0x2092
#define WGL_CONTEXT_FLAGS_ARB 0x2094
#define WGL_CONTEXT_DEBUG_BIT_ARB 0x0001
#define WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB 0x0002
#define ERROR_INVALID_VERSION_ARB 0x2095
#endif
#ifndef WGL_CONTEXT_PROFILE_MASK_ARB
#define WGL_CONTEXT_PROFILE_MASK_ARB 0x9126
#define WGL_CONTEXT_CORE_PROFILE_BIT_ARB 0x00000001
#define WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB 0x00000002
#define ERROR_INVALID_PROFILE_ARB 0x2096
#endif
// A context of the version, profile and flags the zero-terminated list asks
// for. Null when the driver cannot make one, with GetLastError
// ERROR_INVALID_VERSION_ARB or ERROR_INVALID_PROFILE_ARB saying why
// (ERROR_NOT_SUPPORTED where the server has no such extension).
HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC shareContext, const int* attributes);

// WGL_EXT_swap_control (with WGL_EXT_swap_control_tear, negative intervals:
// adaptive), on the current context's window. Only where the extensions
// string lists it: elsewhere zero with ERROR_NOT_SUPPORTED, and 0. A
// negative interval without the tear extension is zero with ERROR_INVALID_DATA.
int wglSwapIntervalEXT(int interval);
int wglGetSwapIntervalEXT();
