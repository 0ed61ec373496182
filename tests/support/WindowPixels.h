// Pixels read back from a window or a GL frame, the same on every window system.
#pragma once

#include "WindowSystem.h"

#include <cstdint>
#include <vector>

struct TWindowPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Rgb; // 0xRRGGBB, row by row
    std::uint32_t At(int x, int y) const { return Rgb[static_cast<std::size_t>(y) * Width + x]; }
    // The bounding box of every pixel that differs from background (empty when none does).
    TRect InkBounds(std::uint32_t background) const;
    int Count(std::uint32_t rgb) const;
};
