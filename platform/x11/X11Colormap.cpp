// Colours on screens without true colour (8-bit PseudoColor, grey scales):
// there a pixel is a colormap cell, allocated once per colour.
#include "X11WindowSystem.h"

#include <algorithm>
#include <vector>

// Looks in FColormapPixels first, so the server is asked only for a colormap and colour pair not
// yet cached. The visual is read only when the allocation fails.
unsigned long TX11WindowSystem::ColormapPixelOf(Colormap colormap, const Visual* visual, TRgb color) const
{
    // Resolved before the key is built, so 0 and the default colormap share cache entries.
    if (!colormap)
        colormap = DefaultColormap(FDisplay, FScreen);
    auto key = std::make_pair(colormap, color);
    auto known = FColormapPixels.find(key);
    if (known != FColormapPixels.end())
        return known->second;
    XColor wanted {};
    // Times 257 stretches 8 bits to 16: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
    wanted.red = static_cast<unsigned short>(((color >> 16) & 0xFF) * 257);
    wanted.green = static_cast<unsigned short>(((color >> 8) & 0xFF) * 257);
    wanted.blue = static_cast<unsigned short>((color & 0xFF) * 257);
    wanted.flags = DoRed | DoGreen | DoBlue;
    X11BeginErrorTrap();
    Status allocated = XAllocColor(FDisplay, colormap, &wanted);
    X11EndErrorTrap();
    unsigned long pixel = allocated ? wanted.pixel : ClosestCellOf(colormap, visual->map_entries, wanted);
    // A nearest-cell fallback is cached too, so the colormap is not searched again for this
    // colour.
    FColormapPixels.emplace(key, pixel);
    return pixel;
}

unsigned long TX11WindowSystem::ClosestCellOf(Colormap colormap, int cells, const XColor& wanted) const
{
    // A full colormap: the nearest colour it already holds will do.
    cells = std::clamp(cells, 0, 4096);
    std::vector<XColor> present(static_cast<std::size_t>(cells));
    // XQueryColors takes the cell to look up from pixel, so the indices go in first.
    for (int i = 0; i < cells; ++i)
        present[static_cast<std::size_t>(i)].pixel = static_cast<unsigned long>(i);
    X11BeginErrorTrap();
    XQueryColors(FDisplay, colormap, present.data(), cells);
    bool queried = X11EndErrorTrap() == 0;
    // Stays the answer when the query fails or there are no cells.
    unsigned long best = BlackPixel(FDisplay, FScreen);
    double bestDistance = -1;
    for (const XColor& cell : present) {
        if (!queried)
            break;
        // In double, because one squared difference can reach 65535 * 65535 = 4294836225, past a
        // 32-bit int.
        double dr = double(cell.red) - wanted.red;
        double dg = double(cell.green) - wanted.green;
        double db = double(cell.blue) - wanted.blue;
        double distance = dr * dr + dg * dg + db * db;
        // A negative best means nothing compared yet; the strict less-than keeps the lowest cell
        // on a tie.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = cell.pixel;
        }
    }
    return best;
}
