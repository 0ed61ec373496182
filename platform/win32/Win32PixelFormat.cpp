// The WGL-side calls the backend adds to the system's: choosing a pixel
// format with a depth buffer when the request leaves depth at zero, and the
// driver's failure to load, which OPENGL32's own renderer never leaves a
// program with.
#include "WinApi.h"

int ChoosePanelPixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request)
{
    int format = ChoosePixelFormat(dc, request);
    if (format == 0 || !request || request->cDepthBits != 0)
        return format;
    PIXELFORMATDESCRIPTOR chosen {};
    if (!DescribePixelFormat(dc, format, sizeof chosen, &chosen) || chosen.cDepthBits != 0)
        return format;
    PIXELFORMATDESCRIPTOR withDepth = *request;
    withDepth.cDepthBits = 24;
    int deeper = ChoosePixelFormat(dc, &withDepth);
    return deeper != 0 ? deeper : format;
}

std::string GlDriverLoadFailure(HDC dc)
{
    (void)dc;
    return {};
}
