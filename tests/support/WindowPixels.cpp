/*
 * Finds the bounding box of chosen pixels in a picture and cuts such a picture out of a captured
 * frame. Both box searches share one scan that takes a predicate, so they differ only in what
 * counts as ink. Box edges are half-open: Right and Bottom lie one past the last matching pixel.
 */
#include "WindowPixels.h"

#include <algorithm>

namespace {
bool Dark(std::uint32_t rgb)
{
    int sum = static_cast<int>((rgb >> 16) & 0xFF) + static_cast<int>((rgb >> 8) & 0xFF) + static_cast<int>(rgb & 0xFF);
    // The sum must stay below 288, so 0x5F5F5F (285) is dark and 0x606060 (288) is not; pure blue
    // (255) counts as dark too.
    return sum < 3 * 0x60;
}

template <typename TIsInk>
TRect BoundsOf(const TWindowPixels& pixels, TIsInk isInk)
{
    // Starts inverted, so the first match sets all four edges: a lone match at (3, 5) gives 3, 5,
    // 4, 6.
    TRect box { pixels.Width, pixels.Height, 0, 0 };
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x)
            if (isInk(pixels.At(x, y))) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    // A match makes Right at least 1, so 0 means there was none and the inverted start box must
    // not be returned.
    if (box.Right == 0)
        return TRect {};
    return box;
}
}

TRect TWindowPixels::InkBounds(std::uint32_t background) const
{
    return BoundsOf(*this, [background](std::uint32_t rgb) { return rgb != background; });
}

TRect TWindowPixels::DarkInkBounds() const { return BoundsOf(*this, Dark); }

TWindowPixels PixelsOfImage(const TFrameImage& image, const TRect& area)
{
    TWindowPixels pixels;
    pixels.Width = area.Width();
    pixels.Height = area.Height();
    pixels.Rgb.assign(static_cast<std::size_t>(pixels.Width) * pixels.Height, 0);
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x) {
            int imageX = area.Left + x;
            int imageY = area.Top + y;
            if (imageX < 0 || imageY < 0 || imageX >= image.Width || imageY >= image.Height)
                continue;
            const std::uint8_t* p = image.Pixel(imageX, imageY);
            pixels.Rgb[static_cast<std::size_t>(y) * pixels.Width + x]
                = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    return pixels;
}

int TWindowPixels::Count(std::uint32_t rgb) const
{
    return static_cast<int>(std::count(Rgb.begin(), Rgb.end(), rgb));
}
