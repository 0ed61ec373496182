/*
 * Finds the extent and the number of pixels by exact colour comparison.
 */
#include "WindowPixels.h"

#include <algorithm>

TRect TWindowPixels::InkBounds(std::uint32_t background) const
{
    // Starts inside out, so the first differing pixel sets every side. Right and bottom are
    // exclusive: a lone pixel at (3, 5) gives 3, 5, 4, 6.
    TRect box { Width, Height, 0, 0 };
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (At(x, y) != background) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    if (box.Right == 0)
        return TRect {};
    return box;
}

int TWindowPixels::Count(std::uint32_t rgb) const
{
    return static_cast<int>(std::count(Rgb.begin(), Rgb.end(), rgb));
}
