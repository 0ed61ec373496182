// Every user-visible message text of the GL panel component, in one table
// (the widget layer keeps its own in Messages.h); LayerMessage puts a
// message's arguments in place.
#pragma once

#include "Messages.h"

#define OPENGL_PANEL_MESSAGES(X)                                                        \
    X(NoFrameToCapture, "Panel %s has no rendering context, so no frame to capture")   \
    X(NoWindowToCapture, "Panel %s has lost its window, so no frame to capture")        \
    X(PanelCannotRender, "Panel %s cannot render: %s")                                  \
    X(GlDrawableBounded, "Panel %s is %d by %d pixels, more than its GL context can draw: it draws %d by %d of it") \
    X(PngWriteFailed, "Cannot write the PNG file '%s': %s")                            \
    X(PngImageMalformed, "the image is %d by %d pixels with %zu bytes")                \
    X(GlDriverNotLoaded, "the GL driver could not be loaded: %s")

enum class TPanelMessageId { OPENGL_PANEL_MESSAGES(MESSAGE_TABLE_ID) };

const char* MessageText(TPanelMessageId id);
