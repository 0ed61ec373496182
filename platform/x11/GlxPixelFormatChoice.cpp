/*
 * Ranks pixel formats against a request by giving each one that qualifies an array of costs and
 * comparing the arrays entry by entry. One path keeps just the cheapest format; the other also
 * filters by samples and sRGB and sorts what is left. Both answer with 1-based positions in the
 * list passed in, so the caller's numbering depends on that list's order. GlxFigureCost is the
 * measure behind both, so narrowing candidates with it one figure at a time, in the same order,
 * agrees with the full ranking.
 */
#include "GlxPixelFormatChoice.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {
// Lower is better; compared field by field, the first difference decides.
using TFormatCost = std::array<int, 11>;

int Shortfall(int have, int want) { return want > have ? want - have : 0; }

TFormatCost CostOf(const TGlxPixelFormat& format, const PIXELFORMATDESCRIPTOR& request, int wantedSamples,
    VisualID preferredVisual)
{
    const PIXELFORMATDESCRIPTOR& d = format.Description;
    auto cost = [&request](TFormatFigure figure, int value) { return GlxFigureCost(figure, value, request); };
    // The order of the entries is the ranking: one unit in an earlier entry outweighs any amount
    // in the later ones. With 24 colour bits asked for, a 24-bit format with the wrong stencil
    // size beats a 30-bit one with the right size.
    return TFormatCost {
        format.Slow ? 1 : 0,
        cost(TFormatFigure::ColourBits, d.cColorBits),
        cost(TFormatFigure::DepthBits, d.cDepthBits),
        cost(TFormatFigure::AlphaBits, d.cAlphaBits),
        cost(TFormatFigure::Stereo, (d.dwFlags & PFD_STEREO) != 0 ? 1 : 0),
        cost(TFormatFigure::StencilBits, d.cStencilBits),
        cost(TFormatFigure::AccumBits, d.cAccumBits),
        cost(TFormatFigure::AuxBuffers, d.cAuxBuffers),
        cost(TFormatFigure::Samples, format.Samples - wantedSamples),
        // Keeping the window's visual spares replacing its X window.
        format.Visual == preferredVisual ? 0 : 1,
        format.VisualClass == GLX_TRUE_COLOR ? 0 : 1,
    };
}

bool Qualifies(const TGlxPixelFormat& format, const PIXELFORMATDESCRIPTOR& request)
{
    constexpr std::uint32_t requiredFlags = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    // Only flags that were asked for are tested, so a format may offer more than the request.
    // Stereo is left out because it affects the cost and not whether a format qualifies.
    std::uint32_t wanted = request.dwFlags & requiredFlags;
    return (format.Description.dwFlags & wanted) == wanted && format.Description.iPixelType == request.iPixelType
        && format.Level == 0;
}
}

int GlxFigureCost(TFormatFigure figure, int value, const PIXELFORMATDESCRIPTOR& request)
{
    switch (figure) {
    // Too many bits count as much as too few: for 24 asked, 16 and 32 both cost 8.
    case TFormatFigure::ColourBits: return std::abs(value - request.cColorBits);
    case TFormatFigure::DepthBits:
        if (request.cDepthBits == 0)
            // Hosts enable depth testing without asking for depth bits; without a
            // depth buffer a solid drawn by them would show its back faces.
            return value == 0 ? 1000 : std::abs(value - 24);
        // Being too shallow weighs far more than being too deep: for 24 asked, 16 costs 100 * 8 +
        // 8 = 808, while 32 costs 8.
        return 100 * Shortfall(value, request.cDepthBits) + std::abs(value - request.cDepthBits);
    case TFormatFigure::AlphaBits: return std::abs(value - request.cAlphaBits);
    // Stereo is not required, but a format that has it exactly when it was asked for comes first.
    case TFormatFigure::Stereo: return (value != 0) != ((request.dwFlags & PFD_STEREO) != 0) ? 1 : 0;
    case TFormatFigure::StencilBits: return std::abs(value - request.cStencilBits);
    case TFormatFigure::AccumBits: return std::abs(value - request.cAccumBits);
    case TFormatFigure::AuxBuffers: return std::abs(value - request.cAuxBuffers);
    // CostOf has already taken off the samples wanted. The result is not negative, since
    // GlxMatchingPixelFormats drops formats with fewer and GlxClosestPixelFormat wants 0.
    case TFormatFigure::Samples: return value;
    }
    return 0;
}

int GlxClosestPixelFormat(const std::vector<TGlxPixelFormat>& formats, const PIXELFORMATDESCRIPTOR& request,
    VisualID preferredVisual)
{
    int best = 0;
    TFormatCost bestCost {};
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (!Qualifies(formats[i], request))
            continue;
        TFormatCost cost = CostOf(formats[i], request, 0, preferredVisual);
        // A best of 0 means none found yet, so the all-zero bestCost is never compared against.
        // The strict comparison keeps the first of equals.
        if (best == 0 || cost < bestCost) {
            best = static_cast<int>(i) + 1;
            bestCost = cost;
        }
    }
    return best;
}

std::vector<int> GlxMatchingPixelFormats(const std::vector<TGlxPixelFormat>& formats,
    const PIXELFORMATDESCRIPTOR& request, const TGlxFormatNeeds& needs, VisualID preferredVisual)
{
    std::vector<std::pair<TFormatCost, int>> ranked;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const TGlxPixelFormat& format = formats[i];
        // sRGB is a filter only and has no entry in the cost, so when it is not asked for, formats
        // with and without it rank alike.
        if (!Qualifies(format, request) || format.Samples < needs.MinSamples || (needs.Srgb && !format.Srgb))
            continue;
        // With 4 samples needed, a format with 4 costs 0 in that entry and one with 8 costs 4.
        ranked.emplace_back(CostOf(format, request, needs.MinSamples, preferredVisual), static_cast<int>(i) + 1);
    }
    // Stable, so equal formats keep the server's order, as ChoosePixelFormat's first best does.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> indices;
    indices.reserve(ranked.size());
    for (const auto& entry : ranked)
        indices.push_back(entry.second);
    return indices;
}
