// Reads a stored layout (the text object notation) into a root component.
#pragma once

#include "Classes.h"

#include <cstddef>
#include <string_view>

// The root object of the text must be of root's class; its properties are
// set on root, and every nested object is created from the class registry,
// owned by root, placed in the object that encloses it, and stored in root's
// published field of the same name. Event values name published methods of
// root. Raises EReadError naming the object, the property and the line.
void ReadLayout(TComponent& root, std::string_view text);

// Limits that keep hostile input from exhausting the stack or memory.
constexpr int MaxLayoutNesting = 32;
constexpr std::size_t MaxLayoutSize = 4u << 20;
