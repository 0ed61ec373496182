// Every user-visible message text of the GL panel component, in one table
// (the widget layer keeps its own in Messages.h).
#pragma once

#include "SysUtils.h"

#include <string>

#define OPENGL_PANEL_MESSAGES(X)                                                        \
    X(NoFrameToCapture, "Panel %s has no rendering context, so no frame to capture")   \
    X(NoWindowToCapture, "Panel %s has lost its window, so no frame to capture")        \
    X(PngWriteFailed, "Cannot write the PNG file '%s': %s")                            \
    X(PngImageMalformed, "the image is %d by %d pixels with %zu bytes")

enum class TPanelMessageId {
#define OPENGL_PANEL_MESSAGE_ID(id, text) id,
    OPENGL_PANEL_MESSAGES(OPENGL_PANEL_MESSAGE_ID)
#undef OPENGL_PANEL_MESSAGE_ID
};

const char* PanelMessageText(TPanelMessageId id);

template <class... Args>
std::string PanelMessage(TPanelMessageId id, const Args&... args)
{
    return Format(PanelMessageText(id), args...);
}
