/*
 * Works by elimination: each test is reached only when those before it passed, which leaves
 * context creation as the last answer.
 */
#include "GlDiagnosis.h"

#include "SysUtils.h"

std::string GlContextFailure(const TOpenGlBasePanel& panel)
{
    if (panel.RenderingContext())
        return {};
    HDC dc = panel.DeviceContext();
    if (!dc)
        return "the panel's window has no device context";
    // Without a descriptor to fill, the call returns the number of formats, or zero on failure.
    if (DescribePixelFormat(dc, 1, 0, nullptr) == 0)
        return "the display offers no OpenGL pixel format";
    int format = GetPixelFormat(dc);
    if (format == 0)
        return "no double-buffered RGBA pixel format could be set on the panel's window";
    return Format("no rendering context could be created with pixel format %d", format);
}
