/// \file
/// Writes a component and what it owns as a stored layout (the text object notation).
#pragma once

#include "Classes.h"

#include <string>

/// The layout of root, which ReadLayout reads back into an object of root's
/// class. Published properties in declaration order: one with a declared default
/// only when it differs, an ordinal one without a default always, an event
/// only when assigned (by the name of root's published method), strings when
/// not empty, sub-objects (Font) when their owner says so. Children are the
/// components root owns, nested under the control that contains them.
///
/// Raises EWriteError when a child's class is not registered (no layout
/// could create it again) or an event's handler is not a published method
/// of root (a callable, another object's method): nothing is returned then.
std::string WriteLayout(TComponent& root);
