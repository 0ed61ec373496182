#include "GlDiagnosis.h"

#include "PanelMessages.h"
#include "SysUtils.h"

std::string GlContextFailure(const TOpenGlBasePanel& panel)
{
    if (panel.RenderingContext())
        return {};
    HDC dc = panel.DeviceContext();
    if (!dc)
        return "the panel's window has no device context";
    // Without its driver GL has no formats or contexts to offer, and says so
    // for reasons that are not the cause.
    std::string driverFailure = GlDriverLoadFailure(dc);
    if (!driverFailure.empty())
        return LayerMessage(TPanelMessageId::GlDriverNotLoaded, driverFailure);
    if (DescribePixelFormat(dc, 1, 0, nullptr) == 0)
        return "the display offers no OpenGL pixel format";
    int format = GetPixelFormat(dc);
    if (format == 0)
        return "no double-buffered RGBA pixel format could be set on the panel's window";
    return Format("no rendering context could be created with pixel format %d", format);
}
