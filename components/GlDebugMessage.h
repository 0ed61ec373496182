/// \file
/// A message of a GL debug context, and the event a panel raises with it.
#pragma once

#include "Events.h"

#include <string>

/// The GL_DEBUG_SOURCE_*, GL_DEBUG_TYPE_* and GL_DEBUG_SEVERITY_* values, the
/// message's number and its text.
struct TGlDebugMessage {
    /// GL_DEBUG_SOURCE_API, GL_DEBUG_SOURCE_SHADER_COMPILER ...
    unsigned int Source = 0;
    /// GL_DEBUG_TYPE_ERROR, GL_DEBUG_TYPE_PERFORMANCE ...
    unsigned int Type = 0;
    /// The message's number, the driver's own.
    unsigned int Id = 0;
    /// GL_DEBUG_SEVERITY_HIGH, _MEDIUM, _LOW or _NOTIFICATION.
    unsigned int Severity = 0;
    /// What the driver says.
    std::string Text;
};
/// Handler of a panel's OnGlDebugMessage: the panel (as sender) and the
/// message, which lives only for the call (copy what must be kept). Called
/// from within the GL call that caused the message; an exception it raises
/// goes to the application's handler, never through the driver.
using TGlDebugMessageEvent = TEvent<TObject*, const TGlDebugMessage&>;
