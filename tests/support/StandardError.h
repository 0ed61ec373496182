// What a piece of code writes to standard error, for tests of messages that
// go there.
#pragma once

#include <functional>
#include <string>

// Standard error while run runs, as text; it goes to a temporary file meanwhile.
std::string StandardErrorOf(const std::function<void()>& run);
