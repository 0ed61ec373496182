// Keysyms, the key symbols of X11 and of xkbcommon (one numbering, so one
// table for both backends), in the platform's virtual-key terms. Needs no
// header of either library.
#pragma once

#include "WindowSystem.h"

#include <cstdint>

/// A key symbol as X11 and xkbcommon number them.
using TKeysym = std::uint32_t;

/// The virtual-key code of a keysym; 0 for a key without one. Letters give
/// their upper case whichever case the symbol is, the punctuation keys the
/// code of their unshifted symbol on a US layout.
TVirtualKey VirtualKeyOfKeysym(TKeysym keysym);

/// Whether the keysym is one of the keypad's (KP_Space to KP_Equal): the keys
/// whose symbol Num Lock chooses.
bool IsKeypadKeysym(TKeysym keysym);
