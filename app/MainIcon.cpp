/*
 * Turns a picture kept as text into the pixels of a 32 by 32 icon. Each character is looked up in
 * the palette as a hexadecimal digit, or gives a clear pixel. Rows are walked top to bottom and
 * left to right, so the pixel list comes out row by row, and a check at compile time keeps its
 * length right.
 */
#include "MainIcon.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// The standard 16-colour palette, indexed by the hexadecimal digit that
// stands for it in the picture below.
constexpr std::array<std::uint32_t, 16> Palette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// A shaded cube lit from above: aqua top, blue left side, navy right side,
// black edges. '.' is transparent.
constexpr std::array<std::string_view, 32> Picture = {
    "................................",
    "................................",
    "................0...............",
    "..............00E00.............",
    "............00EEEEE00...........",
    "..........00EEEEEEEEE00.........",
    "........00EEEEEEEEEEEEE00.......",
    "......00EEEEEEEEEEEEEEEEE00.....",
    "....00EEEEEEEEEEEEEEEEEEEEE00...",
    "...0EEEEEEEEEEEEEEEEEEEEEEEEE0..",
    "...000EEEEEEEEEEEEEEEEEEEEE000..",
    "...0CC00EEEEEEEEEEEEEEEEE00440..",
    "...0CCCC00EEEEEEEEEEEEE0044440..",
    "...0CCCCCC00EEEEEEEEE004444440..",
    "...0CCCCCCCC00EEEEE00444444440..",
    "...0CCCCCCCCCC00E0044444444440..",
    "...0CCCCCCCCCCCC04444444444440..",
    "...0CCCCCCCCCCCC04444444444440..",
    "...0CCCCCCCCCCCC04444444444440..",
    "...0CCCCCCCCCCCC04444444444440..",
    "...0CCCCCCCCCCCC04444444444440..",
    "...0CCCCCCCCCCCC04444444444440..",
    "...0CCCCCCCCCCCC04444444444440..",
    "...0CCCCCCCCCCCC04444444444440..",
    "....00CCCCCCCCCC0444444444400...",
    "......00CCCCCCCC04444444400.....",
    "........00CCCCCC044444400.......",
    "..........00CCCC0444400.........",
    "............00CC04400...........",
    "..............00000.............",
    "................0...............",
    "................................",
};

// The array's type fixes the number of rows but not their length: a row one character short would
// shift every pixel after it. A row left out fails here too, being an empty view of size 0.
constexpr bool EveryRowIsIconWide()
{
    for (std::string_view row : Picture)
        if (row.size() != 32)
            return false;
    return true;
}
static_assert(EveryRowIsIconWide());

// The top byte is alpha, full for a digit: 'E' gives index 14, so 0x00FFFF becomes 0xFF00FFFF.
// Lower-case letters are not digits here and come out transparent.
std::uint32_t PixelFor(char code)
{
    if (code >= '0' && code <= '9')
        return 0xFF000000u | Palette[static_cast<std::size_t>(code - '0')];
    if (code >= 'A' && code <= 'F')
        return 0xFF000000u | Palette[static_cast<std::size_t>(code - 'A' + 10)];
    return 0; // transparent
}

}

TIconImage MainIcon()
{
    TIconImage icon;
    icon.Width = 32;
    icon.Height = 32;
    icon.Pixels.reserve(32 * 32);
    for (std::string_view row : Picture)
        for (char code : row)
            icon.Pixels.push_back(PixelFor(code));
    return icon;
}
