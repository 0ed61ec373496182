// A frame read back from a GL panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// RGBA, one byte a channel, rows from the top down.
struct TFrameImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;

    std::size_t RowBytes() const { return static_cast<std::size_t>(Width) * 4; }
    const std::uint8_t* Pixel(int x, int y) const { return Rgba.data() + static_cast<std::size_t>(y) * RowBytes() + static_cast<std::size_t>(x) * 4; }
};
