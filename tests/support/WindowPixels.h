// Pixels read back from a window or a GL frame, the same on every window system.
#pragma once

#include "FrameImage.h"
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
    // The bounding box of the dark pixels: a caption's ink on a light face,
    // whatever its anti-aliasing (empty when there is none).
    TRect DarkInkBounds() const;
    int Count(std::uint32_t rgb) const;
};

// An area of a picture (a compositor's screenshot, a captured frame) as
// window pixels; the part of the area outside the picture is black.
TWindowPixels PixelsOfImage(const TFrameImage& image, const TRect& area);
