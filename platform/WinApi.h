/// \file
/// The Win32/WGL-shaped calls the GL panel is written against. Zero handles
/// mean none, and failures return zero without ending the process.
///
/// How these names live beside a host's headers, for every backend:
/// - Under _WIN32 this header is <windows.h>: HDC, HGLRC, BOOL, DWORD,
///   PIXELFORMATDESCRIPTOR, the PFD_ flags and the GDI and WGL functions are
///   the system's own, and nothing here declares them a second time. A
///   backend there implements only what windows.h leaves to it.
/// - Elsewhere the functions, the descriptor and the flags below are ours,
///   with the same names, and nothing else of Win32's global vocabulary is
///   declared: no TRUE or FALSE (glib, curses and libjpeg define them as
///   macros), no BOOL, BYTE, WORD or DWORD (X11's Xmd.h types BYTE and BOOL
///   otherwise). A Win32 BOOL result is an int here, nonzero for success; the
///   descriptor's fields are fixed-width integers of the Win32 sizes. The
///   PFD_ flags are macros spelt as in wingdi.h and defined only when nobody
///   has defined them yet, so a Win32-style header may come before or after.
/// - Portable code tests results as zero or nonzero and never names BOOL,
///   TRUE, FALSE or the integer types. Names of ours alone that windows.h
///   makes macros or declares (CreateWindow, DrawText, FormatMessage,
///   GetObject, MulDiv) are not used at all: the backend boundary says
///   CreateBackendWindow and DrawTextLine, messages come from LayerMessage.
///   Names that are the modelled platform's keep their spelling:
///   RegisterClass (see TypeInfo.h), the VK_ codes, the charsets.
#pragma once

#include "WindowSystem.h"

#ifndef _WIN32

#include <cstdint>

struct TDeviceContext;
struct TRenderingContext;
/// A window's device context, its drawable (GetDC); null is none.
using HDC = TDeviceContext*;
/// A GL rendering context (wglCreateContext); null is none.
using HGLRC = TRenderingContext*;

/// A pixel format: its buffers and their bits, as a request (ChoosePixelFormat)
/// and as a description (DescribePixelFormat).
struct PIXELFORMATDESCRIPTOR {
    std::uint16_t nSize; ///< sizeof(PIXELFORMATDESCRIPTOR), 40.
    std::uint16_t nVersion; ///< 1.
    std::uint32_t dwFlags; ///< PFD_ flags: double buffering, stereo, drawing to a window or a bitmap, GL and GDI support.
    std::uint8_t iPixelType; ///< PFD_TYPE_RGBA or PFD_TYPE_COLORINDEX.
    std::uint8_t cColorBits; ///< Colour bits a pixel, alpha not counted (the index's bits for colour-index formats).
    std::uint8_t cRedBits; ///< Bits of red.
    std::uint8_t cRedShift; ///< Where red's bits start in a pixel.
    std::uint8_t cGreenBits; ///< Bits of green.
    std::uint8_t cGreenShift; ///< Where green's bits start in a pixel.
    std::uint8_t cBlueBits; ///< Bits of blue.
    std::uint8_t cBlueShift; ///< Where blue's bits start in a pixel.
    std::uint8_t cAlphaBits; ///< Bits of alpha; 0: none.
    std::uint8_t cAlphaShift; ///< Where alpha's bits start in a pixel.
    std::uint8_t cAccumBits; ///< Bits a pixel of the accumulation buffer; 0: none.
    std::uint8_t cAccumRedBits; ///< The accumulation buffer's bits of red.
    std::uint8_t cAccumGreenBits; ///< The accumulation buffer's bits of green.
    std::uint8_t cAccumBlueBits; ///< The accumulation buffer's bits of blue.
    std::uint8_t cAccumAlphaBits; ///< The accumulation buffer's bits of alpha.
    std::uint8_t cDepthBits; ///< Bits of the depth buffer; 0: none.
    std::uint8_t cStencilBits; ///< Bits of the stencil buffer; 0: none.
    std::uint8_t cAuxBuffers; ///< Auxiliary buffers.
    std::uint8_t iLayerType; ///< PFD_MAIN_PLANE; the only plane there is.
    std::uint8_t bReserved; ///< 0.
    std::uint32_t dwLayerMask; ///< Unused; 0.
    std::uint32_t dwVisibleMask; ///< Unused; 0.
    std::uint32_t dwDamageMask; ///< Unused; 0.
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is 40 bytes, as callers' nSize says");

#ifndef PFD_DOUBLEBUFFER
#define PFD_DOUBLEBUFFER 0x00000001 ///< A back buffer, shown by SwapBuffers.
#endif
#ifndef PFD_STEREO
#define PFD_STEREO 0x00000002 ///< Left and right buffers.
#endif
#ifndef PFD_DRAW_TO_WINDOW
#define PFD_DRAW_TO_WINDOW 0x00000004 ///< Can draw into a window.
#endif
#ifndef PFD_DRAW_TO_BITMAP
#define PFD_DRAW_TO_BITMAP 0x00000008 ///< Can draw into an off-screen image.
#endif
#ifndef PFD_SUPPORT_GDI
#define PFD_SUPPORT_GDI 0x00000010 ///< The system's 2-D drawing can draw there too.
#endif
#ifndef PFD_SUPPORT_OPENGL
#define PFD_SUPPORT_OPENGL 0x00000020 ///< GL can draw there.
#endif
#ifndef PFD_TYPE_RGBA
#define PFD_TYPE_RGBA 0 ///< Pixels are red, green, blue and alpha.
#endif
#ifndef PFD_TYPE_COLORINDEX
#define PFD_TYPE_COLORINDEX 1 ///< Pixels are indices into a palette.
#endif
#ifndef PFD_MAIN_PLANE
#define PFD_MAIN_PLANE 0 ///< The main plane, the only one (iLayerType).
#endif

/// The device context of a window (its drawable), valid until ReleaseDC or
/// the window's destruction; null for no window.
HDC GetDC(HWND window);
/// Gives dc back (a context current on it is released first); nonzero when it was window's.
int ReleaseDC(HWND window, HDC dc);
/// The 1-based index of the closest format, or 0.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
/// Gives the window that format (once; a second call fails); nonzero on success.
int SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request);
/// Fills in the description of a format (bytes: the room description has);
/// returns the number of formats, 0 on failure. A null description only counts them.
int DescribePixelFormat(HDC dc, int format, unsigned int bytes, PIXELFORMATDESCRIPTOR* description);
/// The 1-based index of the window's format; 0 before SetPixelFormat, or for a device context that is gone.
int GetPixelFormat(HDC dc);
/// Shows the back buffer of a double-buffered window; nonzero on success.
int SwapBuffers(HDC dc);

/// A new GL context for windows of dc's format; null on failure.
HGLRC wglCreateContext(HDC dc);
/// Makes context current on this thread, drawing into dc; nonzero on success.
/// With zero handles, releases the thread's current context.
int wglMakeCurrent(HDC dc, HGLRC context);
/// Destroys a context (released first where it is this thread's current one); nonzero on success.
int wglDeleteContext(HGLRC context);
/// The calling thread's current context; null when none is.
HGLRC wglGetCurrentContext();
/// The device context the current context draws into; null when none is current.
HDC wglGetCurrentDC();

/// The calling thread's last error code, as the calls here leave it.
std::uint32_t GetLastError();
/// Sets the calling thread's last error code.
void SetLastError(std::uint32_t error);
#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13 ///< GetLastError: a value the call cannot take.
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50 ///< GetLastError: the call is not offered here (an extension missing).
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87 ///< GetLastError: an argument or attribute the call does not know.
#endif

/// A GL entry point as wglGetProcAddress gives it; cast to its own type.
using PROC = void (*)();
/// A GL entry point (GL 1.2 and later, extensions), null when there is none
/// of that name. As on GLX, an entry point may be given for a function the
/// driver then lacks: check its version or extensions first.
PROC wglGetProcAddress(const char* name);

#endif

/// The panel's own choice of format: ChoosePixelFormat's, but never one
/// without a depth buffer for a request that names no depth bits when one
/// with depth qualifies. Hosts enable depth testing without asking for depth
/// bits, and a solid drawn without a depth buffer shows its back faces. Our
/// backends' choosers rank formats so already; where the system's does not
/// (Mesa's format order under Wine), the system is asked again for the
/// closest format with depth. A host's own ChoosePixelFormat stays the
/// system's.
int ChoosePanelPixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);

// The WGL extensions the panel asks for, which windows.h does not declare
// (wglext.h has them as entry-point types): a backend offers them as plain
// functions, a Win32 one through the driver's wglGetProcAddress. The
// constants are macros spelt and valued as in wglext.h, defined only when
// nobody has defined them yet.

/// The WGL extensions the server and driver of dc offer, space-separated
/// (WGL_ARB_pixel_format, WGL_ARB_create_context, WGL_EXT_swap_control, ...);
/// valid until the next call. Empty for a device context that cannot be used.
const char* wglGetExtensionsStringARB(HDC dc);

// WGL_ARB_pixel_format, WGL_ARB_multisample and WGL_ARB_framebuffer_sRGB:
// the attributes a descriptor has no field for (samples, sRGB).
#ifndef WGL_DRAW_TO_WINDOW_ARB
#define WGL_DRAW_TO_WINDOW_ARB 0x2001 ///< Can draw into a window (PFD_DRAW_TO_WINDOW).
#define WGL_DRAW_TO_BITMAP_ARB 0x2002 ///< Can draw into an off-screen image (PFD_DRAW_TO_BITMAP).
#define WGL_SUPPORT_OPENGL_ARB 0x2010 ///< GL can draw there (PFD_SUPPORT_OPENGL).
#define WGL_DOUBLE_BUFFER_ARB 0x2011 ///< Has a back buffer (PFD_DOUBLEBUFFER).
#define WGL_STEREO_ARB 0x2012 ///< Has left and right buffers (PFD_STEREO).
#define WGL_PIXEL_TYPE_ARB 0x2013 ///< WGL_TYPE_RGBA_ARB or WGL_TYPE_COLORINDEX_ARB.
#define WGL_COLOR_BITS_ARB 0x2014 ///< Colour bits a pixel, alpha not counted (cColorBits).
#define WGL_ALPHA_BITS_ARB 0x201B ///< Bits of alpha (cAlphaBits).
#define WGL_ACCUM_BITS_ARB 0x201D ///< Bits of the accumulation buffer (cAccumBits).
#define WGL_DEPTH_BITS_ARB 0x2022 ///< Bits of the depth buffer (cDepthBits).
#define WGL_STENCIL_BITS_ARB 0x2023 ///< Bits of the stencil buffer (cStencilBits).
#define WGL_AUX_BUFFERS_ARB 0x2024 ///< Auxiliary buffers (cAuxBuffers).
#define WGL_TYPE_RGBA_ARB 0x202B ///< WGL_PIXEL_TYPE_ARB's value for red, green, blue and alpha pixels.
#define WGL_TYPE_COLORINDEX_ARB 0x202C ///< WGL_PIXEL_TYPE_ARB's value for palette indices.
#endif
#ifndef WGL_SAMPLE_BUFFERS_ARB
#define WGL_SAMPLE_BUFFERS_ARB 0x2041 ///< 1 for a multisampled format, 0 for one without.
#define WGL_SAMPLES_ARB 0x2042 ///< Samples a pixel; at least this many are given.
#endif
#ifndef WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB
#define WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB 0x20A9 ///< Nonzero: the format can store sRGB-encoded colour.
#endif
/// Up to maxFormats indices of the formats that meet the zero-terminated
/// (attribute, value) list, best first: flags and pixel type exactly, at
/// least the samples asked for, sRGB where asked; the rest ranked as
/// ChoosePixelFormat ranks them. floatAttributes may be null. Zero, with
/// ERROR_INVALID_PARAMETER, for an attribute it does not know.
int wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes, unsigned int maxFormats,
    int* formats, unsigned int* formatCount);

// WGL_ARB_create_context and WGL_ARB_create_context_profile.
#ifndef WGL_CONTEXT_MAJOR_VERSION_ARB
#define WGL_CONTEXT_MAJOR_VERSION_ARB 0x2091 ///< The GL version's major number asked for.
#define WGL_CONTEXT_MINOR_VERSION_ARB 0x2092 ///< The GL version's minor number asked for.
#define WGL_CONTEXT_FLAGS_ARB 0x2094 ///< WGL_CONTEXT_DEBUG_BIT_ARB and WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB, or 0.
#define WGL_CONTEXT_DEBUG_BIT_ARB 0x0001 ///< A debug context, which reports what it finds wrong.
#define WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB 0x0002 ///< A context without the features its version deprecates.
#define ERROR_INVALID_VERSION_ARB 0x2095 ///< GetLastError: the driver cannot make a context of the version asked for.
#endif
#ifndef WGL_CONTEXT_PROFILE_MASK_ARB
#define WGL_CONTEXT_PROFILE_MASK_ARB 0x9126 ///< The profile: WGL_CONTEXT_CORE_PROFILE_BIT_ARB or WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB.
#define WGL_CONTEXT_CORE_PROFILE_BIT_ARB 0x00000001 ///< The core profile, without the fixed-function calls.
#define WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB 0x00000002 ///< The compatibility profile, with every earlier call.
#define ERROR_INVALID_PROFILE_ARB 0x2096 ///< GetLastError: the driver cannot make a context of the profile asked for.
#endif
/// A context of the version, profile and flags the zero-terminated list asks
/// for. Null when the driver cannot make one, with GetLastError
/// ERROR_INVALID_VERSION_ARB or ERROR_INVALID_PROFILE_ARB saying why
/// (ERROR_NOT_SUPPORTED where the server has no such extension).
HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC shareContext, const int* attributes);

/// WGL_EXT_swap_control (with WGL_EXT_swap_control_tear, negative intervals:
/// adaptive), on the current context's window. Only where the extensions
/// string lists it: elsewhere zero with ERROR_NOT_SUPPORTED, and 0. A
/// negative interval without the tear extension is zero with ERROR_INVALID_DATA.
int wglSwapIntervalEXT(int interval);
/// The swap interval of the current context's window; 0 where the extension is missing
/// (with ERROR_NOT_SUPPORTED).
int wglGetSwapIntervalEXT();

/// Why the GL driver for the device context's display could not be loaded,
/// in the system's words; empty when it was, or where the system always has
/// one to fall back on (Windows' own OPENGL32 renders without any). Meant for
/// after a failure: it may try loading the driver itself to learn why, where
/// the environment (LIBGL_DRIVERS_PATH) says, as it did when GL looked.
std::string GlDriverLoadFailure(HDC dc);
