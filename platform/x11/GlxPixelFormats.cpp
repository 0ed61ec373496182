#include "WinApi.h"

#include "GlxDisplayWatch.h"
#include "GlxSurface.h"
#include "OpenGL.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <optional>
#include <unordered_map>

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
using TVisualShifts = std::unordered_map<VisualID, TChannelShifts>;

// One list of the screen's visuals for all configs: asking for each config's
// visual alone copies and scans the whole list every time.
TVisualShifts VisualShiftsOf(Display* display, int screen)
{
    TVisualShifts shifts;
    XVisualInfo pattern {};
    pattern.screen = screen;
    int count = 0;
    if (XVisualInfo* infos = XGetVisualInfo(display, VisualScreenMask, &pattern, &count)) {
        for (int i = 0; i < count; ++i)
            shifts[infos[i].visualid] = TChannelShifts { ShiftOfMask(infos[i].red_mask),
                ShiftOfMask(infos[i].green_mask), ShiftOfMask(infos[i].blue_mask) };
        XFree(infos);
    }
    return shifts;
}

TGlxPixelFormat DescribeConfig(Display* display, GLXFBConfig config, const TVisualShifts& visualShifts)
{
    TGlxPixelFormat format;
    format.Config = config;
    format.Visual = static_cast<VisualID>(ConfigAttribute(display, config, GLX_VISUAL_ID));
    format.VisualClass = ConfigAttribute(display, config, GLX_X_VISUAL_TYPE);
    format.Level = ConfigAttribute(display, config, GLX_LEVEL);
    format.Samples = ConfigAttribute(display, config, GLX_SAMPLES);
    format.Srgb = ConfigAttribute(display, config, GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0;
    int caveat = ConfigAttribute(display, config, GLX_CONFIG_CAVEAT);
    format.Slow = caveat == GLX_SLOW_CONFIG || caveat == GLX_NON_CONFORMANT_CONFIG;

    int drawableTypes = ConfigAttribute(display, config, GLX_DRAWABLE_TYPE);
    int renderTypes = ConfigAttribute(display, config, GLX_RENDER_TYPE);
    int red = ConfigAttribute(display, config, GLX_RED_SIZE);
    int green = ConfigAttribute(display, config, GLX_GREEN_SIZE);
    int blue = ConfigAttribute(display, config, GLX_BLUE_SIZE);
    int alpha = ConfigAttribute(display, config, GLX_ALPHA_SIZE);
    int accumRed = ConfigAttribute(display, config, GLX_ACCUM_RED_SIZE);
    int accumGreen = ConfigAttribute(display, config, GLX_ACCUM_GREEN_SIZE);
    int accumBlue = ConfigAttribute(display, config, GLX_ACCUM_BLUE_SIZE);
    int accumAlpha = ConfigAttribute(display, config, GLX_ACCUM_ALPHA_SIZE);
    bool rgba = (renderTypes & GLX_RGBA_BIT) != 0;

    PIXELFORMATDESCRIPTOR& d = format.Description;
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_SUPPORT_OPENGL;
    if ((drawableTypes & GLX_WINDOW_BIT) && format.Visual != 0)
        d.dwFlags |= PFD_DRAW_TO_WINDOW;
    if (drawableTypes & GLX_PIXMAP_BIT)
        d.dwFlags |= PFD_DRAW_TO_BITMAP;
    if (ConfigAttribute(display, config, GLX_DOUBLEBUFFER))
        d.dwFlags |= PFD_DOUBLEBUFFER;
    if (ConfigAttribute(display, config, GLX_STEREO))
        d.dwFlags |= PFD_STEREO;
    d.iPixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    // As on the platform modelled, colour bits leave the alpha planes out.
    d.cColorBits = ClampToByte(rgba ? red + green + blue : ConfigAttribute(display, config, GLX_BUFFER_SIZE));
    d.cRedBits = ClampToByte(red);
    d.cGreenBits = ClampToByte(green);
    d.cBlueBits = ClampToByte(blue);
    d.cAlphaBits = ClampToByte(alpha);
    d.cBlueShift = 0;
    d.cGreenShift = ClampToByte(blue);
    d.cRedShift = ClampToByte(blue + green);
    d.cAlphaShift = ClampToByte(red + green + blue);
    auto shifts = format.Visual != 0 ? visualShifts.find(format.Visual) : visualShifts.end();
    if (shifts != visualShifts.end()) {
        d.cRedShift = shifts->second.Red;
        d.cGreenShift = shifts->second.Green;
        d.cBlueShift = shifts->second.Blue;
    }
    d.cAccumBits = ClampToByte(accumRed + accumGreen + accumBlue + accumAlpha);
    d.cAccumRedBits = ClampToByte(accumRed);
    d.cAccumGreenBits = ClampToByte(accumGreen);
    d.cAccumBlueBits = ClampToByte(accumBlue);
    d.cAccumAlphaBits = ClampToByte(accumAlpha);
    d.cDepthBits = ClampToByte(ConfigAttribute(display, config, GLX_DEPTH_SIZE));
    d.cStencilBits = ClampToByte(ConfigAttribute(display, config, GLX_STENCIL_SIZE));
    d.cAuxBuffers = ClampToByte(ConfigAttribute(display, config, GLX_AUX_BUFFERS));
    d.iLayerType = PFD_MAIN_PLANE;
    return format;
}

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
    std::unordered_map<GLXFBConfig, std::size_t> IndexOfConfig;
    TVisualShifts VisualShifts;
};

void ReadPixelFormats(TFormatCache& cache, Display* display, int screen)
{
    cache = TFormatCache {};
    X11BeginErrorTrap();
    int errorBase = 0;
    int eventBase = 0;
    int major = 0;
    int minor = 0;
    bool usable = glXQueryExtension(display, &errorBase, &eventBase) && glXQueryVersion(display, &major, &minor)
        && (major > 1 || (major == 1 && minor >= 3));
    if (usable) {
        int count = 0;
        if (GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count)) {
            cache.Configs.assign(configs, configs + count);
            XFree(configs);
            cache.Formats.resize(cache.Configs.size());
            for (std::size_t i = 0; i < cache.Configs.size(); ++i)
                cache.IndexOfConfig[cache.Configs[i]] = i;
            cache.VisualShifts = VisualShiftsOf(display, screen);
        }
    }
    if (X11EndErrorTrap() != 0)
        cache = TFormatCache {};
}

// Only the client's copy of the configs is read: no request, no error to trap.
const TGlxPixelFormat& Described(TFormatCache& cache, std::size_t index)
{
    if (!cache.Formats[index])
        cache.Formats[index] = DescribeConfig(cache.XDisplay, cache.Configs[index], cache.VisualShifts);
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

// The formats GLX's own chooser finds for an RGBA request, in ascending
// order: it reads its configs directly instead of one attribute at a time,
// and leaves out only formats the request does not qualify (it does not
// look at the visual). With `fast`, only those without a caveat. Empty when
// it finds none or fails.
std::vector<std::size_t> ChosenByGlx(TFormatCache& cache, const PIXELFORMATDESCRIPTOR& request, bool fast)
{
    constexpr int dontCare = static_cast<int>(GLX_DONT_CARE);
    int drawableTypes = (request.dwFlags & PFD_DRAW_TO_WINDOW ? GLX_WINDOW_BIT : 0)
        | (request.dwFlags & PFD_DRAW_TO_BITMAP ? GLX_PIXMAP_BIT : 0);
    const int attributes[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, drawableTypes, GLX_DOUBLEBUFFER,
        request.dwFlags & PFD_DOUBLEBUFFER ? True : dontCare, GLX_STEREO, dontCare, GLX_LEVEL, 0,
        GLX_TRANSPARENT_TYPE, dontCare, GLX_CONFIG_CAVEAT, fast ? GLX_NONE : dontCare, None };
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(cache.XDisplay, cache.Screen, attributes, &count);
    std::vector<std::size_t> candidates;
    bool unknown = false;
    for (int i = 0; configs && i < count && !unknown; ++i) {
        auto known = cache.IndexOfConfig.find(configs[i]);
        unknown = known == cache.IndexOfConfig.end();
        if (!unknown)
            candidates.push_back(known->second);
    }
    if (configs)
        XFree(configs);
    if (unknown)
        candidates.clear();
    std::sort(candidates.begin(), candidates.end());
    return candidates;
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

// The formats among which the closest to an RGBA request is, found with as
// few questions to GLX as can be: every format GLX's chooser gives qualifies
// but for its visual, all are equally slow or not (those without a caveat
// are asked for first, since a slow one always loses), and the closeness's
// next fields (colour, depth, alpha bits) are read alone, so only the few
// formats least in all of them are described.
std::vector<std::size_t> LeadingCandidates(TFormatCache& cache, const PIXELFORMATDESCRIPTOR& request)
{
    std::vector<std::size_t> candidates = ChosenByGlx(cache, request, true);
    if (candidates.empty())
        candidates = ChosenByGlx(cache, request, false);
    auto attribute = [&](std::size_t i, int name) { return ConfigAttribute(cache.XDisplay, cache.Configs[i], name); };
    // A window format without a visual does not qualify: those rank last.
    if (request.dwFlags & PFD_DRAW_TO_WINDOW)
        KeepLeast(candidates, [&](std::size_t i) { return attribute(i, GLX_VISUAL_ID) == 0 ? 1 : 0; });
    KeepLeast(candidates, [&](std::size_t i) {
        int colourBits = attribute(i, GLX_RED_SIZE) + attribute(i, GLX_GREEN_SIZE) + attribute(i, GLX_BLUE_SIZE);
        return std::abs(ClampToByte(colourBits) - request.cColorBits);
    });
    KeepLeast(candidates, [&](std::size_t i) {
        return GlxDepthCost(ClampToByte(attribute(i, GLX_DEPTH_SIZE)), request);
    });
    KeepLeast(candidates, [&](std::size_t i) {
        return std::abs(ClampToByte(attribute(i, GLX_ALPHA_SIZE)) - request.cAlphaBits);
    });
    return candidates;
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
    std::vector<std::size_t> candidates;
    if (request.iPixelType == PFD_TYPE_RGBA)
        candidates = LeadingCandidates(cache, request);
    // Colour-index requests, or a chooser that failed: every format is looked at.
    if (candidates.empty()) {
        candidates.resize(cache.Formats.size());
        for (std::size_t i = 0; i < candidates.size(); ++i)
            candidates[i] = i;
    }
    std::vector<TGlxPixelFormat> formats;
    for (std::size_t i : candidates)
        formats.push_back(Described(cache, i));
    int closest = GlxClosestPixelFormat(formats, request, preferredVisual);
    return closest == 0 ? 0 : static_cast<int>(candidates[static_cast<std::size_t>(closest) - 1]) + 1;
}

bool GlxHasExtension(Display* display, int screen, const char* name)
{
    return ExtensionListed(glXQueryExtensionsString(display, screen), name);
}
