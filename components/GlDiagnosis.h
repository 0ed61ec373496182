/// \file
/// Why a panel has no rendering context after InitGl, for a host's message.
/// InitGl tests no result and keeps its flow whatever fails; this retraces its
/// steps afterwards, through the same calls, to name the one that failed.
#pragma once

#include "OpenGlPanel.h"

#include <string>

/// Empty when the panel has a rendering context; otherwise what failed, as a
/// phrase to follow "OpenGL is not available on display ':0': ": the window
/// has no device context, the display offers no OpenGL pixel format, none
/// could be set on the window, or no context could be made with the format
/// that was set (its number given).
std::string GlContextFailure(const TOpenGlBasePanel& panel);
