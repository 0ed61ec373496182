// The body every coexistence translation unit shares: it uses our names
// (and the host's TRUE and FALSE) the way a host program would.
#pragma once

#include "NameFacts.h"

inline TNameFacts CollectNameFacts(int hostTrue, int hostFalse)
{
    PIXELFORMATDESCRIPTOR request {};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    HDC none = nullptr;
    return TNameFacts {
        PFD_DOUBLEBUFFER,
        request.dwFlags,
        sizeof request,
        sizeof request.iPixelType,
        hostTrue,
        hostFalse,
        SwapBuffers(none) ? hostTrue : hostFalse,
    };
}
