// Writes a component and what it owns as a stored layout (the text object notation).
#pragma once

#include "Classes.h"

#include <string>

// Published properties in declaration order: one with a declared default
// only when it differs, an ordinal one without a default always, an event
// only when assigned (by the name of root's published method), strings when
// not empty, sub-objects (Font) when their owner says so. Children are the
// components root owns, nested under the control that contains them.
std::string WriteLayout(TComponent& root);
