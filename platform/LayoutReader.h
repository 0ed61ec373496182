/// \file
/// Reads a stored layout (the text object notation) into a root component.
#pragma once

#include "Classes.h"

#include <cstddef>
#include <string_view>

/// The root object of the text must be of root's class; its properties are
/// set on root, and every nested object is created from the class registry,
/// owned by root, placed in the object that encloses it, and stored in root's
/// published field of the same name. Event values name published methods of
/// root. Class, property and identifier names are found whatever their case.
/// When all is read, root and then every object created have Loaded called.
///
/// Raises EReadError naming the object, the property and the line: for a
/// syntax error, an unknown class, property, identifier or handler, a
/// handler of another event type, a value of the wrong kind or out of range,
/// an object name taken twice, a property's setter raising an Exception, or
/// a text beyond the reader's limits (the two below, and others on objects,
/// values, names and strings). What was set or created until then stays (the
/// objects owned by root), no longer marked as being read, and Loaded is not called.
void ReadLayout(TComponent& root, std::string_view text);

// Limits that keep hostile input from exhausting the stack or memory.
/// The deepest nesting of objects a layout may have, the root object counting as the first level.
constexpr int MaxLayoutNesting = 32;
/// The longest layout text read, in bytes (4 MiB); a longer one is refused before any of it is read.
constexpr std::size_t MaxLayoutSize = 4u << 20;
