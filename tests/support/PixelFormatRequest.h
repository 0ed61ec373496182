// Pixel-format requests as a host writes them, for the pixel-format tests.
#pragma once

#include "WinApi.h"

// What the GL panel asks for.
constexpr std::uint32_t PanelPixelFormatFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

inline PIXELFORMATDESCRIPTOR PixelFormatRequest(std::uint32_t flags, std::uint8_t colorBits, std::uint8_t depthBits = 0, std::uint8_t alphaBits = 0)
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
