// Pixel-format requests as a host writes them, for the pixel-format tests.
#pragma once

#include "WinApi.h"

// What the GL panel asks for.
constexpr DWORD PanelPixelFormatFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

inline PIXELFORMATDESCRIPTOR PixelFormatRequest(DWORD flags, BYTE colorBits, BYTE depthBits = 0, BYTE alphaBits = 0)
{
    PIXELFORMATDESCRIPTOR request {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = flags;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = colorBits;
    request.cDepthBits = depthBits;
    request.cAlphaBits = alphaBits;
    return request;
}
