// The programs carry MAINICON as a real icon resource, the same picture the
// window shows (MainIcon()): 32 by 32, transparent where the picture is.
#include <gtest/gtest.h>

#include "MainIcon.h"
#include "Win32Inspect.h"

#include <vector>

namespace {
// Both vectors hold Width * Height entries in the same order, so one index serves both. A size of
// 0 by 0 means the icon could not be read.
struct TIconPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Colour; // 0xRRGGBB, top row first
    std::vector<bool> Transparent;
};

// The icon stays the caller's. GetIconInfo hands out new colour and mask bitmaps, which have to be
// deleted here.
TIconPixels PixelsOf(HICON icon)
{
    TIconPixels result;
    ICONINFO info {};
    if (!GetIconInfo(icon, &info))
        return result;
    BITMAP colour {};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    result.Width = colour.bmWidth;
    result.Height = colour.bmHeight;
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = result.Width;
    // A negative height asks for rows from the top down; a positive one would deliver the bottom
    // row first.
    format.bmiHeader.biHeight = -result.Height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(result.Width) * result.Height);
    std::vector<std::uint32_t> mask(colours.size());
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, result.Height, colours.data(), &format, DIB_RGB_COLORS);
    // The mask is read in the same 32-bit format as the colours, so a set bit arrives as white and
    // a clear one as 0.
    GetDIBits(screen, info.hbmMask, 0, result.Height, mask.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        result.Colour.push_back(colours[i] & 0xFFFFFF);
        result.Transparent.push_back((mask[i] & 0xFFFFFF) != 0);
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return result;
}
}

TEST(MainIconResource, EveryProgramCarriesThePictureTheWindowShows)
{
    TIconImage picture = MainIcon();
    for (const char* program : { "Project1.exe", "CubeDemo.exe" }) {
        SCOPED_TRACE(program);
        std::wstring path = WindowsPathOf(std::string(GLPANEL_BINARY_DIR "/") + program);
        // Loaded as a data file, the program is mapped for its resources only and none of its code
        // runs.
        HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
        auto icon = static_cast<HICON>(LoadImageW(module, L"MAINICON", IMAGE_ICON, 32, 32, 0));
        ASSERT_NE(icon, nullptr) << "no MAINICON resource";
        TIconPixels pixels = PixelsOf(icon);
        // The pixels are copies by now, so both the icon and the module can go before the
        // assertions, which may leave the test.
        DestroyIcon(icon);
        FreeLibrary(module);
        ASSERT_EQ(pixels.Width, 32);
        ASSERT_EQ(pixels.Height, 32);
        int differences = 0;
        for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
            // The picture's top byte is its alpha. Colours count only where it is opaque:
            // 0xFF112233 matches 0x112233, while under a transparent pixel the colour may differ.
            // The index is shared, which is why both sizes are asserted first.
            bool transparent = (picture.Pixels[i] >> 24) == 0;
            if (transparent != pixels.Transparent[i] || (!transparent && pixels.Colour[i] != (picture.Pixels[i] & 0xFFFFFF)))
                ++differences;
        }
        EXPECT_EQ(differences, 0) << "pixels of the resource that differ from the picture";
    }
}
