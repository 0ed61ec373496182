// The messages of a GL debug context, delivered to a panel's
// OnGlDebugMessage as they happen, or to standard error.
#pragma once

#include "GlDebugMessage.h"

#include <string>

class TOpenGlBasePanel;

// Routes the current context's debug messages to panel, synchronously (on
// the GL thread, inside the call that caused them). False where the driver
// has no debug output.
bool RouteGlDebugMessages(TOpenGlBasePanel* panel);

// The line standard error gets for a message of the panel panelReference
// names (ComponentReference: its quoted name, or its class and owner).
std::string GlDebugMessageLine(const std::string& panelReference, const TGlDebugMessage& message);
