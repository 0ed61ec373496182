// The system colours of a desktop that has none to ask: the values of the
// light theme of the platform modelled.
#include "WindowSystemBackends.h"

#include <array>

namespace {
struct TSystemColorValue {
    int Index;
    TRgb Rgb;
};

constexpr std::array<TSystemColorValue, 11> LightTheme { {
    { 0, 0xC8C8C8 }, { 1, 0x000000 }, { 2, 0x99B4D1 }, { 5, 0xFFFFFF }, { 8, 0x000000 }, { 15, 0xF0F0F0 },
    { 16, 0xA0A0A0 }, { 18, 0x000000 }, { 20, 0xFFFFFF }, { 21, 0x696969 }, { 22, 0xE3E3E3 },
} };
}

TRgb LightThemeSystemColorRgb(int index)
{
    for (const TSystemColorValue& value : LightTheme)
        if (value.Index == index)
            return value.Rgb;
    return 0x000000;
}
