// The pixel-format chooser over formats made up for each case: what never
// qualifies, and which of the qualifying formats comes closest, cost by cost
// in their order of importance. No server is needed.
#include <gtest/gtest.h>

#include "PixelFormatChoice.h"
#include "PixelFormatRequest.h"

#include <vector>

namespace {
// Shared by the default format and the default request, so the flags agree unless a case changes
// one side.
constexpr std::uint32_t PanelFlags = PanelPixelFormatFlags;
// The visual each case passes as the window's own; 0x30 in the table stands for a different one.
constexpr unsigned long WindowVisual = 0x21;

// A format as a backend would describe it; the defaults fit the panel's request.
struct TMadeUp {
    // The cases name only the fields that differ, and {} is a format with all defaults. Designated
    // initialisers have to follow the order of declaration, so moving a field can stop the table
    // from compiling.
    int ColorBits = 24;
    int DepthBits = 24;
    int AlphaBits = 0;
    int StencilBits = 0;
    std::uint32_t Flags = PanelFlags;
    std::uint8_t PixelType = PFD_TYPE_RGBA;
    bool Slow = false;
    unsigned long Visual = WindowVisual;
    bool TrueColorVisual = true;
    int Level = 0;
    int Samples = 0;
};

TPixelFormat MadeUp(const TMadeUp& m)
{
    TPixelFormat format;
    format.Visual = m.Visual;
    format.TrueColorVisual = m.TrueColorVisual;
    format.Level = m.Level;
    format.Samples = m.Samples;
    format.Slow = m.Slow;
    // A reference, so the assignments below fill the format that is returned. The visual, level,
    // samples and slowness have no place in the descriptor and are set on the format itself.
    PIXELFORMATDESCRIPTOR& d = format.Description;
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = m.Flags;
    d.iPixelType = m.PixelType;
    // The descriptor's bit counts are single bytes, so a made-up value above 255 would wrap.
    d.cColorBits = static_cast<std::uint8_t>(m.ColorBits);
    d.cDepthBits = static_cast<std::uint8_t>(m.DepthBits);
    d.cAlphaBits = static_cast<std::uint8_t>(m.AlphaBits);
    d.cStencilBits = static_cast<std::uint8_t>(m.StencilBits);
    return format;
}

// A depth or alpha of 0 means that none is asked for, which the chooser still has to answer
// sensibly.
PIXELFORMATDESCRIPTOR Request(std::uint8_t colorBits, std::uint8_t depthBits = 0, std::uint32_t flags = PanelFlags, std::uint8_t alphaBits = 0)
{
    return PixelFormatRequest(flags, colorBits, depthBits, alphaBits);
}

struct TChoiceCase {
    const char* Name;
    // Order matters: Expected is a position in this list, and equal formats are told apart by it.
    std::vector<TMadeUp> Formats;
    PIXELFORMATDESCRIPTOR Request;
    int Expected; // 1-based, 0 for none
};
}

TEST(PixelFormatChoice, ChoosesTheClosestQualifyingFormat)
{
    // Where two costs pull apart, the formats are set against each other: a slow exact match loses
    // to a fast 16-bit one. For 32 colour bits, formats of 16, 24 and 30 are 16, 8 and 2 away, so
    // the third wins. Depths of 16 and 32 are both 8 away from an asked 24, and 32 wins because it
    // does not fall short. Winners mostly stand after a loser, so a chooser that just took the
    // first format would fail.
    const TChoiceCase cases[] = {
        { "nothing to choose from", {}, Request(32), 0 },
        { "single-buffered formats only, double buffer asked", { { .Flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL } },
            Request(32), 0 },
        { "no window drawing", { { .Flags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER } }, Request(32),
            0 },
        { "colour-index formats only, RGBA asked", { { .PixelType = PFD_TYPE_COLORINDEX } }, Request(32), 0 },
        { "an overlay plane never", { { .Level = 1 }, {} }, Request(32), 2 },
        { "single-buffered asked: a double-buffered one will do", { {} },
            Request(24, 0, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL), 1 },
        { "fast before better matched", { { .ColorBits = 24, .Slow = true }, { .ColorBits = 16 } }, Request(24), 2 },
        { "closest colour bits", { { .ColorBits = 16 }, { .ColorBits = 24 }, { .ColorBits = 30 } }, Request(32), 3 },
        { "colour before depth", { { .ColorBits = 24, .DepthBits = 0 }, { .ColorBits = 16, .DepthBits = 24 } },
            Request(24), 1 },
        { "some depth though none asked", { { .DepthBits = 0 }, { .DepthBits = 16 } }, Request(24), 2 },
        { "depth nearest 24 when none asked", { { .DepthBits = 16 }, { .DepthBits = 32 }, { .DepthBits = 24 } },
            Request(24), 3 },
        { "asked depth met rather than missed", { { .DepthBits = 16 }, { .DepthBits = 32 } }, Request(24, 24), 2 },
        { "asked depth exactly", { { .DepthBits = 24 }, { .DepthBits = 16 } }, Request(24, 16), 2 },
        { "closest alpha", { { .AlphaBits = 0 }, { .AlphaBits = 8 } }, Request(24, 0, PanelFlags, 8), 2 },
        { "alpha asked for before the window's visual",
            { { .AlphaBits = 0 }, { .AlphaBits = 8, .Visual = 0x30 } }, Request(24, 0, PanelFlags, 8), 2 },
        { "no stereo unless asked", { { .Flags = PanelFlags | PFD_STEREO }, {} }, Request(24), 2 },
        { "stereo when asked", { {}, { .Flags = PanelFlags | PFD_STEREO } }, Request(24, 0, PanelFlags | PFD_STEREO), 2 },
        { "no stencil bits where none are asked", { { .StencilBits = 8 }, {} }, Request(24), 2 },
        { "fewer samples", { { .Samples = 4 }, { .Samples = 0 } }, Request(24), 2 },
        { "the window's own visual", { { .Visual = 0x30 }, { .Visual = WindowVisual } }, Request(24), 2 },
        { "no stencil bits nobody asked for, though the window has them",
            { { .StencilBits = 8 }, { .Visual = 0x30 } }, Request(24), 2 },
        { "TrueColor before DirectColor", { { .TrueColorVisual = false }, {} }, Request(24), 2 },
        { "the first of equals", { {}, {} }, Request(24), 1 },
    };
    for (const TChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TPixelFormat> formats;
        for (const TMadeUp& m : c.Formats)
            formats.push_back(MadeUp(m));
        // The result is compared as a 1-based position, which leaves 0 free to say that no format
        // qualifies.
        EXPECT_EQ(ClosestPixelFormat(formats, c.Request, WindowVisual), c.Expected);
    }
}
