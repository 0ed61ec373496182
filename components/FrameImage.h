/// \file
/// A frame read back from a GL panel (CaptureFrame), as plain pixels a test
/// or a host can inspect or write to a file (WritePngFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// RGBA, one byte a channel, rows from the top down.
struct TFrameImage {
    /// Pixels a row.
    int Width = 0;
    /// Rows.
    int Height = 0;
    /// Width * Height * 4 bytes.
    std::vector<std::uint8_t> Rgba;

    /// Bytes a row.
    std::size_t RowBytes() const { return static_cast<std::size_t>(Width) * 4; }
    /// The four bytes of the pixel at column x, row y (0 at the top); x and y
/// must lie inside the image, which is not checked.
    const std::uint8_t* Pixel(int x, int y) const { return Rgba.data() + static_cast<std::size_t>(y) * RowBytes() + static_cast<std::size_t>(x) * 4; }
};
