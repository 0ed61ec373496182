// The keysym whose key a test presses (XTest, on X11 or on weston's
// x11-backend) for a virtual-key code the suites send.
#pragma once

#include "WindowSystem.h"

// The letters, digits, F1 to F12, Return, Escape and Space; XK_VoidSymbol
// for any other code.
unsigned long KeysymOfVirtualKey(TVirtualKey key);
