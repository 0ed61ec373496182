// The demo cube as the tests see it: the colour of each face and where its
// normal points once the demo's modelview has turned it.
#pragma once

#include "WindowPixels.h"

#include <cmath>
#include <cstdint>
#include <numbers>

struct TFaceColour {
    const char* Name;
    double Normal[3];
    std::uint32_t Rgb;
};

// As CubeDemo colours its faces.
inline constexpr TFaceColour CubeFaces[] = {
    { "front", { 0, 0, 1 }, 0xFF0000 },
    { "back", { 0, 0, -1 }, 0x00FF00 },
    { "top", { 0, 1, 0 }, 0x0000FF },
    { "bottom", { 0, -1, 0 }, 0xFFFF00 },
    { "right", { 1, 0, 0 }, 0xFF00FF },
    { "left", { -1, 0, 0 }, 0x00FFFF },
};

// The eye-space z of a face normal under the demo's modelview (about X, then about Y).
inline double TurnedNormalZ(const double n[3], double aboutXDegrees, double aboutYDegrees)
{
    double a = aboutXDegrees * std::numbers::pi / 180.0;
    double b = aboutYDegrees * std::numbers::pi / 180.0;
    double y = n[1];
    double z = -n[0] * std::sin(b) + n[2] * std::cos(b);
    return y * std::sin(a) + z * std::cos(a);
}

// Whether the pixels are a drawn cube: plenty of its faces' colours and
// nothing but those and black (the panel's face, painted before the first
// frame, is lit too and does not count).
inline bool CubeDrawn(const TWindowPixels& pixels)
{
    int faces = 0;
    for (const TFaceColour& face : CubeFaces)
        faces += pixels.Count(face.Rgb);
    return faces > 2000 && faces + pixels.Count(0x000000) == static_cast<int>(pixels.Rgb.size());
}
