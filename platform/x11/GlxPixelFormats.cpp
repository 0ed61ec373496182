#include "WinApi.h"

#include "GlDriverPreload.h"
#include "GlxDisplayWatch.h"
#include "GlxSurface.h"
#include "OpenGL.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

namespace {
int ConfigAttribute(Display* display, GLXFBConfig config, int attribute)
{
    int value = 0;
    if (glXGetFBConfigAttrib(display, config, attribute, &value) != Success)
        return 0;
    return value;
}

std::uint8_t ClampToByte(int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

std::uint8_t ShiftOfMask(unsigned long mask) { return mask ? static_cast<std::uint8_t>(std::countr_zero(mask)) : 0; }

struct TChannelShifts {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
};
// The shifts of the visuals met so far; a visual not on the screen has none.
using TVisualShifts = std::unordered_map<VisualID, std::optional<TChannelShifts>>;

// One visual of the screen, looked up alone: a list of all of them would
// cost more than choosing a format does.
std::optional<XVisualInfo> VisualInfoOf(Display* display, int screen, VisualID visual)
{
    XVisualInfo pattern {};
    pattern.visualid = visual;
    pattern.screen = screen;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &pattern, &count);
    if (!found)
        return std::nullopt;
    XVisualInfo info = *found;
    XFree(found);
    return info;
}

std::optional<TChannelShifts> VisualShiftsOf(Display* display, int screen, VisualID visual)
{
    std::optional<XVisualInfo> info = VisualInfoOf(display, screen, visual);
    if (!info)
        return std::nullopt;
    return TChannelShifts { ShiftOfMask(info->red_mask), ShiftOfMask(info->green_mask), ShiftOfMask(info->blue_mask) };
}

// The attributes a description is made of. Each costs a walk through GLX's
// whole list of configs, so each is asked once per config at most.
constexpr int DescribedAttributes[] = { GLX_VISUAL_ID, GLX_X_VISUAL_TYPE, GLX_LEVEL, GLX_SAMPLES,
    GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB, GLX_CONFIG_CAVEAT, GLX_DRAWABLE_TYPE, GLX_RENDER_TYPE, GLX_RED_SIZE,
    GLX_GREEN_SIZE, GLX_BLUE_SIZE, GLX_ALPHA_SIZE, GLX_ACCUM_RED_SIZE, GLX_ACCUM_GREEN_SIZE, GLX_ACCUM_BLUE_SIZE,
    GLX_ACCUM_ALPHA_SIZE, GLX_DOUBLEBUFFER, GLX_STEREO, GLX_BUFFER_SIZE, GLX_DEPTH_SIZE, GLX_STENCIL_SIZE,
    GLX_AUX_BUFFERS };
constexpr std::size_t DescribedAttributeCount = std::size(DescribedAttributes);

std::size_t SlotOf(int attribute)
{
    return static_cast<std::size_t>(
        std::find(std::begin(DescribedAttributes), std::end(DescribedAttributes), attribute)
        - std::begin(DescribedAttributes));
}

struct TConfigAttributes {
    std::array<int, DescribedAttributeCount> Values {};
    std::bitset<DescribedAttributeCount> Known;
};

// The screen's formats as GLX lists them, each described on first use:
// every attribute GLX is asked for walks its whole list of configs to find
// the one meant, so describing all of them (840 with Mesa's software
// rasteriser) cost a rendering host as much start-up time again as loading
// the driver, and choosing a format needs only the few that can win.
struct TFormatCache {
    Display* XDisplay = nullptr;
    int Screen = -1;
    std::vector<GLXFBConfig> Configs;
    std::vector<std::optional<TGlxPixelFormat>> Formats;
    std::vector<TConfigAttributes> Attributes;
    // The configs with their indices, ordered by config: one block, where
    // a hash map would make a node of each.
    std::vector<std::pair<GLXFBConfig, std::size_t>> IndexOfConfig;
    TVisualShifts VisualShifts;
};

bool ByConfig(const std::pair<GLXFBConfig, std::size_t>& a, const std::pair<GLXFBConfig, std::size_t>& b)
{
    return std::less<GLXFBConfig>()(a.first, b.first);
}

// Only the client's copy of the configs is read: no request, no error to trap.
int Attribute(TFormatCache& cache, std::size_t index, int attribute)
{
    TConfigAttributes& known = cache.Attributes[index];
    std::size_t slot = SlotOf(attribute);
    if (!known.Known[slot]) {
        known.Values[slot] = ConfigAttribute(cache.XDisplay, cache.Configs[index], attribute);
        known.Known[slot] = true;
    }
    return known.Values[slot];
}

bool AttributeKnown(const TFormatCache& cache, std::size_t index, int attribute)
{
    return cache.Attributes[index].Known[SlotOf(attribute)];
}

void LearnAttribute(TFormatCache& cache, std::size_t index, int attribute, int value)
{
    std::size_t slot = SlotOf(attribute);
    cache.Attributes[index].Values[slot] = value;
    cache.Attributes[index].Known[slot] = true;
}

// Where each figure the closeness weighs comes from: the sum of these
// attributes, held to a byte as the descriptor's fields are (but Samples).
// GLX's chooser keeps the configs with at least the value asked of each
// attribute here, but GLX_STEREO's.
struct TFigureSource {
    TFormatFigure Figure;
    std::array<int, 4> Attributes {};
    std::size_t AttributeCount = 1;
    bool ToByte = true;
};

constexpr TFigureSource FigureSources[] = {
    // Of an RGBA format; colour-index ones count their buffer size instead.
    { TFormatFigure::ColourBits, { GLX_RED_SIZE, GLX_GREEN_SIZE, GLX_BLUE_SIZE }, 3 },
    { TFormatFigure::DepthBits, { GLX_DEPTH_SIZE } },
    { TFormatFigure::AlphaBits, { GLX_ALPHA_SIZE } },
    { TFormatFigure::Stereo, { GLX_STEREO } },
    { TFormatFigure::StencilBits, { GLX_STENCIL_SIZE } },
    { TFormatFigure::AccumBits, { GLX_ACCUM_RED_SIZE, GLX_ACCUM_GREEN_SIZE, GLX_ACCUM_BLUE_SIZE, GLX_ACCUM_ALPHA_SIZE },
        4 },
    { TFormatFigure::AuxBuffers, { GLX_AUX_BUFFERS } },
    { TFormatFigure::Samples, { GLX_SAMPLES }, 1, false },
};

std::span<const int> AttributesOf(const TFigureSource& source)
{
    return std::span<const int>(source.Attributes.data(), source.AttributeCount);
}

const TFigureSource& SourceOf(TFormatFigure figure)
{
    return *std::find_if(std::begin(FigureSources), std::end(FigureSources),
        [figure](const TFigureSource& source) { return source.Figure == figure; });
}

int FigureOf(TFormatCache& cache, std::size_t index, const TFigureSource& source)
{
    int sum = 0;
    for (int attribute : AttributesOf(source))
        sum += Attribute(cache, index, attribute);
    return source.ToByte ? ClampToByte(sum) : sum;
}

TGlxPixelFormat DescribeConfig(TFormatCache& cache, std::size_t index)
{
    auto attribute = [&](int name) { return Attribute(cache, index, name); };
    auto figure = [&](TFormatFigure f) { return FigureOf(cache, index, SourceOf(f)); };
    TGlxPixelFormat format;
    format.Config = cache.Configs[index];
    format.Visual = static_cast<VisualID>(attribute(GLX_VISUAL_ID));
    format.TrueColorVisual = attribute(GLX_X_VISUAL_TYPE) == GLX_TRUE_COLOR;
    format.Level = attribute(GLX_LEVEL);
    format.Samples = figure(TFormatFigure::Samples);
    format.Srgb = attribute(GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0;
    int caveat = attribute(GLX_CONFIG_CAVEAT);
    format.Slow = caveat == GLX_SLOW_CONFIG || caveat == GLX_NON_CONFORMANT_CONFIG;

    int drawableTypes = attribute(GLX_DRAWABLE_TYPE);
    int red = attribute(GLX_RED_SIZE);
    int green = attribute(GLX_GREEN_SIZE);
    int blue = attribute(GLX_BLUE_SIZE);
    bool rgba = (attribute(GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0;

    PIXELFORMATDESCRIPTOR& d = format.Description;
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_SUPPORT_OPENGL;
    if ((drawableTypes & GLX_WINDOW_BIT) && format.Visual != 0)
        d.dwFlags |= PFD_DRAW_TO_WINDOW;
    if (drawableTypes & GLX_PIXMAP_BIT)
        d.dwFlags |= PFD_DRAW_TO_BITMAP;
    if (attribute(GLX_DOUBLEBUFFER))
        d.dwFlags |= PFD_DOUBLEBUFFER;
    if (figure(TFormatFigure::Stereo))
        d.dwFlags |= PFD_STEREO;
    d.iPixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    // As on the platform modelled, colour bits leave the alpha planes out.
    d.cColorBits = rgba ? static_cast<std::uint8_t>(figure(TFormatFigure::ColourBits))
                        : ClampToByte(attribute(GLX_BUFFER_SIZE));
    d.cRedBits = ClampToByte(red);
    d.cGreenBits = ClampToByte(green);
    d.cBlueBits = ClampToByte(blue);
    d.cAlphaBits = static_cast<std::uint8_t>(figure(TFormatFigure::AlphaBits));
    d.cBlueShift = 0;
    d.cGreenShift = ClampToByte(blue);
    d.cRedShift = ClampToByte(blue + green);
    d.cAlphaShift = ClampToByte(red + green + blue);
    if (format.Visual != 0) {
        auto known = cache.VisualShifts.find(format.Visual);
        if (known == cache.VisualShifts.end())
            known = cache.VisualShifts.emplace(format.Visual, VisualShiftsOf(cache.XDisplay, cache.Screen, format.Visual)).first;
        if (const std::optional<TChannelShifts>& shifts = known->second) {
            d.cRedShift = shifts->Red;
            d.cGreenShift = shifts->Green;
            d.cBlueShift = shifts->Blue;
        }
    }
    d.cAccumBits = static_cast<std::uint8_t>(figure(TFormatFigure::AccumBits));
    d.cAccumRedBits = ClampToByte(attribute(GLX_ACCUM_RED_SIZE));
    d.cAccumGreenBits = ClampToByte(attribute(GLX_ACCUM_GREEN_SIZE));
    d.cAccumBlueBits = ClampToByte(attribute(GLX_ACCUM_BLUE_SIZE));
    d.cAccumAlphaBits = ClampToByte(attribute(GLX_ACCUM_ALPHA_SIZE));
    d.cDepthBits = static_cast<std::uint8_t>(figure(TFormatFigure::DepthBits));
    d.cStencilBits = static_cast<std::uint8_t>(figure(TFormatFigure::StencilBits));
    d.cAuxBuffers = static_cast<std::uint8_t>(figure(TFormatFigure::AuxBuffers));
    d.iLayerType = PFD_MAIN_PLANE;
    return format;
}

void ReadPixelFormats(TFormatCache& cache, Display* display, int screen)
{
    cache = TFormatCache {};
    X11BeginErrorTrap();
    // GLX's dispatcher checks for the extension itself and gives nothing
    // without it: asking first would cost round trips every program pays
    // before its first frame.
    int count = 0;
    GLXFBConfig* configs = nullptr;
    {
        // The driver, loaded before GLX's set-up makes its own library global.
        TGlDriverPreload driver(display);
        configs = glXGetFBConfigs(display, screen, &count);
    }
    if (configs) {
        cache.Configs.assign(configs, configs + std::max(count, 0));
        XFree(configs);
        cache.Formats.resize(cache.Configs.size());
        cache.Attributes.resize(cache.Configs.size());
        cache.IndexOfConfig.reserve(cache.Configs.size());
        for (std::size_t i = 0; i < cache.Configs.size(); ++i)
            cache.IndexOfConfig.emplace_back(cache.Configs[i], i);
        // GLX hands its configurations out in the order it made them, which
        // is mostly that of their addresses already.
        if (!std::is_sorted(cache.IndexOfConfig.begin(), cache.IndexOfConfig.end(), ByConfig))
            std::sort(cache.IndexOfConfig.begin(), cache.IndexOfConfig.end(), ByConfig);
    }
    if (X11EndErrorTrap() != 0)
        cache = TFormatCache {};
}

const TGlxPixelFormat& Described(TFormatCache& cache, std::size_t index)
{
    if (!cache.Formats[index])
        cache.Formats[index] = DescribeConfig(cache, index);
    return *cache.Formats[index];
}

// The connection may close after static destruction has taken the cache.
bool FormatCacheDestroyed = false;

struct TFormatCacheHolder {
    TFormatCache Cache;
    ~TFormatCacheHolder() { FormatCacheDestroyed = true; }
};

TFormatCache& FormatCache()
{
    static TFormatCacheHolder holder;
    return holder.Cache;
}

// A new connection may be given the address of a closed one, so the list is
// dropped when its connection closes rather than trusted by address.
void ForgetFormatsOnClose(Display* display)
{
    if (!FormatCacheDestroyed && FormatCache().XDisplay == display)
        FormatCache() = TFormatCache {};
}

TFormatCache& FormatsOf(Display* display, int screen)
{
    TFormatCache& cache = FormatCache();
    if (display != cache.XDisplay || screen != cache.Screen) {
        bool watched = cache.XDisplay == display;
        ReadPixelFormats(cache, display, screen);
        cache.XDisplay = display;
        cache.Screen = screen;
        if (!watched)
            GlxWatchDisplayClose(display, ForgetFormatsOnClose);
    }
    return cache;
}

// What GLX's own chooser is asked for an RGBA request: it reads its configs
// directly instead of one attribute at a time, and leaves out only formats
// the request does not qualify (it does not look at the visual). With
// `fast`, only those without a caveat.
struct TGlxQuestion {
    const PIXELFORMATDESCRIPTOR& Request;
    bool Fast = true;
    // Or True or False, for formats with or without it only.
    int Stereo = static_cast<int>(GLX_DONT_CARE);
};

// One more thing GLX's chooser is asked for: at least this value of a size
// attribute, or exactly this visual type.
struct TGlxAsked {
    int Attribute = None;
    int Value = 0;
};

// The formats GLX's chooser finds for the question and the things asked
// besides, in ascending order. Empty when it finds none; nothing when it
// gives a config it never listed.
std::optional<std::vector<std::size_t>> ChosenByGlx(
    const TFormatCache& cache, const TGlxQuestion& question, const std::vector<TGlxAsked>& asked = {})
{
    constexpr int dontCare = static_cast<int>(GLX_DONT_CARE);
    const PIXELFORMATDESCRIPTOR& request = question.Request;
    int drawableTypes = (request.dwFlags & PFD_DRAW_TO_WINDOW ? GLX_WINDOW_BIT : 0)
        | (request.dwFlags & PFD_DRAW_TO_BITMAP ? GLX_PIXMAP_BIT : 0);
    std::vector<int> attributes = { GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, drawableTypes, GLX_DOUBLEBUFFER,
        request.dwFlags & PFD_DOUBLEBUFFER ? True : dontCare, GLX_STEREO, question.Stereo, GLX_LEVEL, 0,
        GLX_TRANSPARENT_TYPE, dontCare, GLX_CONFIG_CAVEAT, question.Fast ? GLX_NONE : dontCare };
    for (const TGlxAsked& more : asked)
        attributes.insert(attributes.end(), { more.Attribute, more.Value });
    attributes.push_back(None);
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(cache.XDisplay, cache.Screen, attributes.data(), &count);
    std::vector<std::size_t> chosen;
    bool unknown = false;
    for (int i = 0; configs && i < count && !unknown; ++i) {
        auto known = std::lower_bound(cache.IndexOfConfig.begin(), cache.IndexOfConfig.end(),
            std::pair<GLXFBConfig, std::size_t>(configs[i], 0), ByConfig);
        unknown = known == cache.IndexOfConfig.end() || known->first != configs[i];
        if (!unknown)
            chosen.push_back(known->second);
    }
    if (configs)
        XFree(configs);
    if (unknown)
        return std::nullopt;
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

bool Contains(const std::vector<std::size_t>& ascending, std::size_t index)
{
    return std::binary_search(ascending.begin(), ascending.end(), index);
}

// What a question to GLX's chooser costs, in attribute reads.
constexpr std::size_t ReadsAQuestionCosts = 13;

// Each value met takes two questions and a read: below this many candidates,
// reading one attribute of each costs less where there are several values.
constexpr std::size_t CandidatesWorthAQuestion = 100;

// Learns a size attribute (one GLX's chooser matches by minimum) of many
// candidates from a few questions to the chooser: one candidate's value is
// read, and those with at least that value but not more have it too. Stops,
// leaving the rest to be read one by one, when the chooser's answer does not
// bear out the value read.
void LearnFromChooser(TFormatCache& cache, const TGlxQuestion& question, const std::vector<std::size_t>& candidates,
    int attribute)
{
    std::vector<std::size_t> unknown;
    for (std::size_t i : candidates)
        if (!AttributeKnown(cache, i, attribute))
            unknown.push_back(i);
    while (unknown.size() >= CandidatesWorthAQuestion) {
        std::size_t probe = unknown.front();
        int value = Attribute(cache, probe, attribute);
        std::optional<std::vector<std::size_t>> atLeast = ChosenByGlx(cache, question, { { attribute, value } });
        std::optional<std::vector<std::size_t>> above = ChosenByGlx(cache, question, { { attribute, value + 1 } });
        if (!atLeast || !above || !Contains(*atLeast, probe) || Contains(*above, probe))
            return;
        std::vector<std::size_t> rest;
        for (std::size_t i : unknown) {
            if (i == probe)
                continue;
            if (Contains(*atLeast, i) && !Contains(*above, i))
                LearnAttribute(cache, i, attribute, value);
            else
                rest.push_back(i);
        }
        unknown = std::move(rest);
    }
}

// Keeps the candidates whose key is least, in their order.
template <typename TKey>
void KeepLeast(std::vector<std::size_t>& candidates, TKey key)
{
    using TValue = decltype(key(std::size_t {}));
    std::vector<TValue> keys;
    for (std::size_t i : candidates)
        keys.push_back(key(i));
    if (keys.empty())
        return;
    TValue least = *std::min_element(keys.begin(), keys.end());
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (keys[k] == least)
            kept.push_back(candidates[k]);
    candidates = std::move(kept);
}

// The candidates least in every figure the closeness weighs, one figure
// after the other in its order. All are equally slow or not (see
// LeadingCandidates), so only the window's visual and the visual's class are
// left for the full descriptions to decide.
std::vector<std::size_t> LeastInFigures(
    TFormatCache& cache, const TGlxQuestion& question, std::vector<std::size_t> candidates)
{
    for (const TFigureSource& source : FigureSources) {
        if (candidates.size() < 2)
            break;
        if (source.Figure != TFormatFigure::Stereo)
            for (int attribute : AttributesOf(source))
                LearnFromChooser(cache, question, candidates, attribute);
        KeepLeast(candidates, [&](std::size_t i) {
            return FormatFigureCost(source.Figure, FigureOf(cache, i, source), question.Request);
        });
    }
    return candidates;
}

// The formats among which the closest to an RGBA request is, found with as
// few questions to GLX as can be: every format GLX's chooser gives qualifies
// but for its visual, and all are equally slow or not (those without a
// caveat are asked for first, since a slow one always loses).
std::vector<std::size_t> LeadingCandidates(TFormatCache& cache, const PIXELFORMATDESCRIPTOR& request)
{
    TGlxQuestion question { request, true };
    std::vector<std::size_t> candidates = ChosenByGlx(cache, question).value_or(std::vector<std::size_t> {});
    if (candidates.empty()) {
        question.Fast = false;
        candidates = ChosenByGlx(cache, question).value_or(std::vector<std::size_t> {});
    }
    std::vector<std::size_t> leading = LeastInFigures(cache, question, candidates);
    // A window format without a visual does not qualify. When every leading
    // format has one, leaving out those without first would lead to the same.
    auto withoutVisual = [&](std::size_t i) { return Attribute(cache, i, GLX_VISUAL_ID) == 0; };
    if ((request.dwFlags & PFD_DRAW_TO_WINDOW) && std::any_of(leading.begin(), leading.end(), withoutVisual)) {
        std::erase_if(candidates, withoutVisual);
        leading = LeastInFigures(cache, question, candidates);
    }
    return leading;
}

// The ascending indices in `from` but not in `taken`.
std::vector<std::size_t> Without(const std::vector<std::size_t>& from, const std::vector<std::size_t>& taken)
{
    std::vector<std::size_t> rest;
    std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(), std::back_inserter(rest));
    return rest;
}

// The list with the attribute asked for at least `value` instead.
std::vector<TGlxAsked> AskingMore(std::vector<TGlxAsked> asked, TGlxAsked more)
{
    auto same = std::find_if(asked.begin(), asked.end(), [&](const TGlxAsked& a) { return a.Attribute == more.Attribute; });
    if (same != asked.end())
        same->Value = more.Value;
    else
        asked.push_back(more);
    return asked;
}

bool IsTrueColor(const TFormatCache& cache, VisualID visual)
{
    std::optional<XVisualInfo> info = VisualInfoOf(cache.XDisplay, cache.Screen, visual);
    return info && info->c_class == TrueColor;
}

// Whether a visual of the screen has a colour channel wider than `bits`. A
// format that draws to windows has its visual's channels, so without such a
// visual none is deeper; the screen's visuals came with the connection.
bool ScreenHasChannelsWiderThan(const TFormatCache& cache, int bits)
{
    const Screen* screen = ScreenOfDisplay(cache.XDisplay, cache.Screen);
    for (const Depth& depth : std::span(screen->depths, static_cast<std::size_t>(std::max(screen->ndepths, 0))))
        for (const Visual& visual : std::span(depth.visuals, static_cast<std::size_t>(std::max(depth.nvisuals, 0))))
            for (unsigned long mask : { visual.red_mask, visual.green_mask, visual.blue_mask })
                if (mask != 0 && (mask >> std::countr_zero(mask)) >> bits != 0)
                    return true;
    return false;
}

// The fast formats that have each figure closeness weighs just as the
// request would have it, found from questions to GLX's chooser alone (a
// dozen, each as dear as a dozen attribute reads): the closest format is
// among them, since any other is further off in some figure before the
// visual. Nothing when a figure cannot be asked for exactly, or no format
// has it: the figures are then read (LeadingCandidates).
//
// Colour bits are a sum GLX cannot be asked for; when no fast format has a
// red, green or blue channel of more than 8 bits, 8 of each come closest
// to any request for 24 or more.
std::optional<std::vector<std::size_t>> IdealCandidates(
    TFormatCache& cache, const PIXELFORMATDESCRIPTOR& request, VisualID preferredVisual)
{
    constexpr int channelBits = 8;
    // Accumulation bits weigh by their sum, which cannot be asked for either.
    if (request.iPixelType != PFD_TYPE_RGBA || request.cColorBits < 3 * channelBits || request.cAccumBits != 0)
        return std::nullopt;
    // The depth that weighs nothing (FormatFigureCost): the one asked for, or 24.
    const int depth = request.cDepthBits != 0 ? request.cDepthBits : 24;
    TGlxQuestion question { request, true, (request.dwFlags & PFD_STEREO) != 0 ? True : False };
    bool windowsOnly = (request.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP)) == PFD_DRAW_TO_WINDOW;
    if (!windowsOnly || ScreenHasChannelsWiderThan(cache, channelBits))
        for (int channel : { GLX_RED_SIZE, GLX_GREEN_SIZE, GLX_BLUE_SIZE }) {
            std::optional<std::vector<std::size_t>> deeper = ChosenByGlx(cache, question, { { channel, channelBits + 1 } });
            if (!deeper || !deeper->empty())
                return std::nullopt;
        }
    std::vector<TGlxAsked> asked = { { GLX_RED_SIZE, channelBits }, { GLX_GREEN_SIZE, channelBits },
        { GLX_BLUE_SIZE, channelBits }, { GLX_DEPTH_SIZE, depth }, { GLX_ALPHA_SIZE, request.cAlphaBits },
        { GLX_STENCIL_SIZE, request.cStencilBits }, { GLX_AUX_BUFFERS, request.cAuxBuffers } };
    // Of equals, the one on the window's visual comes first, then those of
    // TrueColor visuals: when the window's visual is one (or there is none)
    // the closest is of a TrueColor visual, if any format here is.
    if (preferredVisual == 0 || IsTrueColor(cache, preferredVisual))
        asked.push_back({ GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR });
    std::optional<std::vector<std::size_t>> candidates = ChosenByGlx(cache, question, asked);
    if (!candidates)
        return std::nullopt;
    // What GLX gave has at least the ideal of each; those with more of one
    // are further off, found by a question or, for a few, by reading.
    const TGlxAsked more[] = { { GLX_DEPTH_SIZE, depth + 1 }, { GLX_ALPHA_SIZE, request.cAlphaBits + 1 },
        { GLX_STENCIL_SIZE, request.cStencilBits + 1 }, { GLX_AUX_BUFFERS, request.cAuxBuffers + 1 },
        { GLX_ACCUM_RED_SIZE, 1 }, { GLX_ACCUM_GREEN_SIZE, 1 }, { GLX_ACCUM_BLUE_SIZE, 1 },
        { GLX_ACCUM_ALPHA_SIZE, 1 }, { GLX_SAMPLES, 1 } };
    for (const TGlxAsked& further : more) {
        if (candidates->size() < ReadsAQuestionCosts) {
            std::erase_if(*candidates, [&](std::size_t i) { return Attribute(cache, i, further.Attribute) >= further.Value; });
            continue;
        }
        std::optional<std::vector<std::size_t>> off = ChosenByGlx(cache, question, AskingMore(asked, further));
        if (!off)
            return std::nullopt;
        candidates = Without(*candidates, *off);
    }
    if (candidates->empty())
        return std::nullopt;
    return candidates;
}

// The 1-based number of the closest of IdealCandidates' formats (ascending),
// 0 for none. They differ in nothing closeness weighs before the visual, so
// the first on the window's visual comes first, then the first of a
// TrueColor visual, then the first: two attributes read, not every one.
int ClosestIdeal(TFormatCache& cache, const std::vector<std::size_t>& ascending, VisualID preferredVisual)
{
    for (std::size_t i : ascending)
        if (static_cast<VisualID>(Attribute(cache, i, GLX_VISUAL_ID)) == preferredVisual)
            return static_cast<int>(i) + 1;
    for (std::size_t i : ascending)
        if (Attribute(cache, i, GLX_X_VISUAL_TYPE) == GLX_TRUE_COLOR)
            return static_cast<int>(i) + 1;
    return ascending.empty() ? 0 : static_cast<int>(ascending.front()) + 1;
}

// The 1-based number of the closest of the candidates, 0 when none qualifies.
int ClosestAmong(TFormatCache& cache, const std::vector<std::size_t>& candidates, const PIXELFORMATDESCRIPTOR& request,
    VisualID preferredVisual)
{
    std::vector<TPixelFormat> formats;
    for (std::size_t i : candidates)
        formats.push_back(Described(cache, i));
    int closest = ClosestPixelFormat(formats, request, preferredVisual);
    return closest == 0 ? 0 : static_cast<int>(candidates[static_cast<std::size_t>(closest) - 1]) + 1;
}
}

int GlxPixelFormatCount(Display* display, int screen)
{
    return static_cast<int>(FormatsOf(display, screen).Formats.size());
}

const TGlxPixelFormat* GlxPixelFormat(Display* display, int screen, int format)
{
    TFormatCache& cache = FormatsOf(display, screen);
    if (format < 1 || static_cast<std::size_t>(format) > cache.Formats.size())
        return nullptr;
    return &Described(cache, static_cast<std::size_t>(format) - 1);
}

int GlxChoosePixelFormat(Display* display, int screen, const PIXELFORMATDESCRIPTOR& request, VisualID preferredVisual)
{
    TFormatCache& cache = FormatsOf(display, screen);
    if (std::optional<std::vector<std::size_t>> ideal = IdealCandidates(cache, request, preferredVisual))
        if (int closest = ClosestIdeal(cache, *ideal, preferredVisual))
            return closest;
    std::vector<std::size_t> candidates;
    if (request.iPixelType == PFD_TYPE_RGBA)
        candidates = LeadingCandidates(cache, request);
    // Colour-index requests, or a chooser that failed: every format is looked at.
    if (candidates.empty()) {
        candidates.resize(cache.Formats.size());
        for (std::size_t i = 0; i < candidates.size(); ++i)
            candidates[i] = i;
    }
    return ClosestAmong(cache, candidates, request, preferredVisual);
}

bool GlxHasExtension(Display* display, int screen, const char* name)
{
    return ExtensionListed(glXQueryExtensionsString(display, screen), name);
}
