// Reading the current context's back buffer as the swap would show it.
#pragma once

#include <cstdint>

// Width by height RGBA pixels of the window's back buffer, rows from the
// bottom up as GL keeps them, into rgba. A multisampled buffer is resolved
// first, as the swap resolves it: read directly, Mesa gives one sample a
// pixel, none of the smoothed edges the screen shows. Whatever the host had
// bound, set or enabled for reading and blitting is as it was afterwards.
void ReadBackBuffer(int width, int height, std::uint8_t* rgba);
