/*
 * Ranks the pixel formats of a backend against a request in two stages. Qualifies first drops
 * those that lack something indispensable, then CostOf turns each one left into a row of costs
 * that compares as a whole. ClosestPixelFormat keeps the single lowest row, while
 * MatchingPixelFormats sorts them all. The attribute-list route first has ReadFormatAttributes
 * translate the list into the same kind of descriptor, so both routes share one ranking.
 */
#include "PixelFormatChoice.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
// Lower is better; compared field by field, the first difference decides.
using TFormatCost = std::array<int, 11>;

// Only a lack counts: have 16, want 24 gives 8, and have 32, want 24 gives 0.
int Shortfall(int have, int want) { return want > have ? want - have : 0; }

// The order of the entries is the order of importance, so moving one changes which format wins. A
// slow format loses to one that is not slow however well its other figures fit.
TFormatCost CostOf(const TPixelFormat& format, const PIXELFORMATDESCRIPTOR& request, int wantedSamples,
    unsigned long preferredVisual)
{
    const PIXELFORMATDESCRIPTOR& d = format.Description;
    auto cost = [&request](TFormatFigure figure, int value) { return FormatFigureCost(figure, value, request); };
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
        // Keeping the window's visual spares replacing its native window.
        format.Visual == preferredVisual ? 0 : 1,
        format.TrueColorVisual ? 0 : 1,
    };
}

bool Qualifies(const TPixelFormat& format, const PIXELFORMATDESCRIPTOR& request)
{
    // Only the flags the request sets are demanded, so a double-buffered format still qualifies
    // when no double buffer was asked for. Stereo is left out here because CostOf weighs it
    // instead.
    constexpr std::uint32_t requiredFlags = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    std::uint32_t wanted = request.dwFlags & requiredFlags;
    return (format.Description.dwFlags & wanted) == wanted && format.Description.iPixelType == request.iPixelType
        && format.Level == 0;
}
}

int FormatFigureCost(TFormatFigure figure, int value, const PIXELFORMATDESCRIPTOR& request)
{
    switch (figure) {
    case TFormatFigure::ColourBits: return std::abs(value - request.cColorBits);
    case TFormatFigure::DepthBits:
        // With no depth asked for, 24 bits cost 0, 16 or 32 cost 8, and no depth buffer costs
        // 1000, so it comes behind any of these.
        if (request.cDepthBits == 0)
            // Hosts enable depth testing without asking for depth bits; without a
            // depth buffer a solid drawn by them would show its back faces.
            return value == 0 ? 1000 : std::abs(value - 24);
        // Too little depth weighs far more than too much: for a request of 24, 16 bits cost 100 *
        // 8 + 8 = 808, while 32 bits cost 8.
        return 100 * Shortfall(value, request.cDepthBits) + std::abs(value - request.cDepthBits);
    case TFormatFigure::AlphaBits: return std::abs(value - request.cAlphaBits);
    // Stereo is not required, but a format that has it exactly when it was asked for comes first.
    case TFormatFigure::Stereo: return (value != 0) != ((request.dwFlags & PFD_STEREO) != 0) ? 1 : 0;
    case TFormatFigure::StencilBits: return std::abs(value - request.cStencilBits);
    case TFormatFigure::AccumBits: return std::abs(value - request.cAccumBits);
    case TFormatFigure::AuxBuffers: return std::abs(value - request.cAuxBuffers);
    // The caller has already subtracted the samples wanted, so with 4 wanted a format of 8 comes
    // in as 4.
    case TFormatFigure::Samples: return value;
    }
    return 0;
}

int ClosestPixelFormat(const std::vector<TPixelFormat>& formats, const PIXELFORMATDESCRIPTOR& request,
    unsigned long preferredVisual)
{
    int best = 0;
    TFormatCost bestCost {};
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (!Qualifies(formats[i], request))
            continue;
        TFormatCost cost = CostOf(formats[i], request, 0, preferredVisual);
        // The test for 0 lets the first qualifying format in: bestCost starts as all zeros, which
        // no cost could beat. The strict comparison leaves an earlier format in place on a tie.
        if (best == 0 || cost < bestCost) {
            best = static_cast<int>(i) + 1;
            bestCost = cost;
        }
    }
    return best;
}

std::vector<int> MatchingPixelFormats(const std::vector<TPixelFormat>& formats,
    const PIXELFORMATDESCRIPTOR& request, const TFormatNeeds& needs, unsigned long preferredVisual)
{
    std::vector<std::pair<TFormatCost, int>> ranked;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const TPixelFormat& format = formats[i];
        // Formats with too few samples go before the ranking, which keeps the sample cost from
        // turning negative and making a shortage look like the best fit.
        if (!Qualifies(format, request) || format.Samples < needs.MinSamples || (needs.Srgb && !format.Srgb))
            continue;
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

// The request is reset here, but needs.Srgb is written only when its attribute occurs, so pass a
// freshly made needs. After a false return both may be partly filled.
bool ReadFormatAttributes(const int* attributes, PIXELFORMATDESCRIPTOR& request, TFormatNeeds& needs)
{
    request = PIXELFORMATDESCRIPTOR {};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.iPixelType = PFD_TYPE_RGBA;
    bool sampleBuffers = false;
    int samples = 0;
    auto flag = [&request](int value, std::uint32_t bit) {
        if (value)
            request.dwFlags |= bit;
    };
    // Clamped because the descriptor's fields are single bytes: a plain cast would turn 256 into
    // 0, whereas this gives 255.
    auto byte = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    // The list is name and value pairs, and only a zero in a name's place ends it; a zero value
    // does not. A null list reads as an empty one.
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        int value = a[1];
        switch (a[0]) {
        case WGL_DRAW_TO_WINDOW_ARB: flag(value, PFD_DRAW_TO_WINDOW); break;
        case WGL_DRAW_TO_BITMAP_ARB: flag(value, PFD_DRAW_TO_BITMAP); break;
        case WGL_SUPPORT_OPENGL_ARB: flag(value, PFD_SUPPORT_OPENGL); break;
        case WGL_DOUBLE_BUFFER_ARB: flag(value, PFD_DOUBLEBUFFER); break;
        case WGL_STEREO_ARB: flag(value, PFD_STEREO); break;
        case WGL_PIXEL_TYPE_ARB:
            if (value != WGL_TYPE_RGBA_ARB && value != WGL_TYPE_COLORINDEX_ARB)
                return false;
            request.iPixelType = value == WGL_TYPE_RGBA_ARB ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
            break;
        case WGL_COLOR_BITS_ARB: request.cColorBits = byte(value); break;
        case WGL_ALPHA_BITS_ARB: request.cAlphaBits = byte(value); break;
        case WGL_ACCUM_BITS_ARB: request.cAccumBits = byte(value); break;
        case WGL_DEPTH_BITS_ARB: request.cDepthBits = byte(value); break;
        case WGL_STENCIL_BITS_ARB: request.cStencilBits = byte(value); break;
        case WGL_AUX_BUFFERS_ARB: request.cAuxBuffers = byte(value); break;
        case WGL_SAMPLE_BUFFERS_ARB: sampleBuffers = value != 0; break;
        case WGL_SAMPLES_ARB: samples = std::max(0, value); break;
        case WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB: needs.Srgb = value != 0; break;
        default: return false;
        }
    }
    // Worked out after the loop because the two attributes may come in either order. Sample
    // buffers without a count need at least 1 sample; a count of 4 without sample buffers needs
    // none.
    needs.MinSamples = sampleBuffers ? std::max(1, samples) : 0;
    return true;
}

int ChoosePixelFormatsByAttributes(const std::vector<TPixelFormat>& formats, const int* intAttributes,
    unsigned long preferredVisual, unsigned int maxFormats, int* chosen, unsigned int* chosenCount)
{
    // A null `chosen` is accepted when maxFormats is 0; the count then comes back as 0.
    if (!chosenCount || (maxFormats > 0 && !chosen)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *chosenCount = 0;
    PIXELFORMATDESCRIPTOR request {};
    TFormatNeeds needs;
    if (!ReadFormatAttributes(intAttributes, request, needs)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<int> matching = MatchingPixelFormats(formats, request, needs, preferredVisual);
    unsigned int given = std::min<unsigned int>(maxFormats, static_cast<unsigned int>(matching.size()));
    // The list is sorted best first, so a short array loses the worst matches: 5 matches with room
    // for 3 give the first three and a count of 3. No match at all still returns 1, with a count
    // of 0.
    std::copy_n(matching.begin(), given, chosen);
    *chosenCount = given;
    return 1;
}

int CopyPixelFormatDescription(const TPixelFormat* described, int count, unsigned int bytes,
    PIXELFORMATDESCRIPTOR* description)
{
    if (!described)
        return 0;
    // The smaller size limits the copy, so a larger `bytes` never reads past the descriptor.
    std::memcpy(description, &described->Description, std::min<std::size_t>(bytes, sizeof(PIXELFORMATDESCRIPTOR)));
    return count;
}
