// A message of a GL debug context, and the event a panel raises with it.
#pragma once

#include "Events.h"

#include <string>

// The GL_DEBUG_SOURCE_*, GL_DEBUG_TYPE_* and GL_DEBUG_SEVERITY_* values, the
// message's number and its text.
struct TGlDebugMessage {
    unsigned int Source = 0;
    unsigned int Type = 0;
    unsigned int Id = 0;
    unsigned int Severity = 0;
    std::string Text;
};
using TGlDebugMessageEvent = TEvent<TObject*, const TGlDebugMessage&>;
