// The programs carry MAINICON as a real icon resource, the same picture the
// window shows (MainIcon()): 32 by 32, transparent where the picture is.
#include <gtest/gtest.h>

#include "Forms.h"
#include "MainIcon.h"
#include "ProgramIcon.h"
#include "ShownForm.h"
#include "Win32Inspect.h"

#include <vector>

namespace {
// One icon unpacked for comparison. Colour and Transparent run in step, one entry per pixel, so
// pixel (x, y) is entry y * Width + x in both.
struct TIconPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Colour; // 0xRRGGBB, top row first
    std::vector<bool> Transparent;
};

// The icon stays the caller's. If its bitmaps cannot be had, the result is 0 by 0 with no pixels,
// which the callers' checks on Width then report.
TIconPixels PixelsOf(HICON icon)
{
    TIconPixels result;
    ICONINFO info {};
    // GetIconInfo makes new copies of both bitmaps, which is why they are deleted at the end while
    // the icon is not.
    if (!GetIconInfo(icon, &info))
        return result;
    BITMAP colour {};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    result.Width = colour.bmWidth;
    result.Height = colour.bmHeight;
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = result.Width;
    // A negative height asks for the top row first, the order the picture is compared in; a
    // positive one would give the rows upside down.
    format.bmiHeader.biHeight = -result.Height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(result.Width) * result.Height);
    std::vector<std::uint32_t> mask(colours.size());
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, result.Height, colours.data(), &format, DIB_RGB_COLORS);
    // The one-bit mask is read in the same 32-bit format, so a set bit comes out white and a clear
    // one black: any nonzero colour means transparent.
    GetDIBits(screen, info.hbmMask, 0, result.Height, mask.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The top byte is no part of the colour and would upset the comparison.
        result.Colour.push_back(colours[i] & 0xFFFFFF);
        result.Transparent.push_back((mask[i] & 0xFFFFFF) != 0);
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return result;
}

// Pixels of the icon that differ from the picture, in colour or transparency.
int DifferencesFrom(const TIconImage& picture, const TIconPixels& pixels)
{
    // With unequal counts the whole picture counts as different, 1024 for one of 32 by 32, and the
    // loop never indexes past the icon's pixels.
    if (pixels.Colour.size() != picture.Pixels.size())
        return static_cast<int>(picture.Pixels.size());
    int differences = 0;
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
        bool transparent = (picture.Pixels[i] >> 24) == 0;
        // Colour counts only where the picture is not transparent: 0x00FF0000 matches any
        // transparent pixel, while 0xFF102030 needs an opaque 0x102030.
        if (transparent != pixels.Transparent[i] || (!transparent && pixels.Colour[i] != (picture.Pixels[i] & 0xFFFFFF)))
            ++differences;
    }
    return differences;
}
}

TEST(MainIconResource, EveryProgramCarriesThePictureTheWindowShows)
{
    TIconImage picture = MainIcon();
    for (const char* program : { "Project1.exe", "CubeDemo.exe" }) {
        SCOPED_TRACE(program);
        std::wstring path = WindowsPathOf(std::string(GLPANEL_BINARY_DIR "/") + program);
        // Mapped as data, the program gives access to its resources without any of its code being
        // run.
        HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
        auto icon = static_cast<HICON>(LoadImageW(module, L"MAINICON", IMAGE_ICON, 32, 32, 0));
        ASSERT_NE(icon, nullptr) << "no MAINICON resource";
        // The pixels are copied out first, so the icon and the module can go before the checks
        // that may end the test.
        TIconPixels pixels = PixelsOf(icon);
        DestroyIcon(icon);
        FreeLibrary(module);
        ASSERT_EQ(pixels.Width, 32);
        ASSERT_EQ(pixels.Height, 32);
        EXPECT_EQ(DifferencesFrom(picture, pixels), 0) << "pixels of the resource that differ from the picture";
    }
}

// A program's window shows its class's icon, MAINICON: no icon of its own
// is sent to it. (Wine gives no other process's class icon: the class is
// looked at in this program, which carries the resource as they do.)
TEST(MainIconResource, AFormShowsItThroughItsWindowClass)
{
    UseProgramIcon();
    TForm* form = nullptr;
    Application->CreateForm(form);
    ASSERT_TRUE(ShowUntilViewable(*form));
    HWND window = form->Handle();
    for (WPARAM which : { ICON_BIG, ICON_SMALL })
        EXPECT_EQ(SendMessageW(window, WM_GETICON, which, 0), 0) << "an icon of the window's own (" << which << ")";
    // This handle belongs to the window class, so unlike the icon loaded from a file it is not
    // destroyed here.
    auto classIcon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    ASSERT_NE(classIcon, nullptr);
    TIconPixels pixels = PixelsOf(classIcon);
    EXPECT_EQ(pixels.Width, 32);
    EXPECT_EQ(DifferencesFrom(MainIcon(), pixels), 0) << "pixels of the class's icon that differ from the picture";
    delete form;
}

TEST(MainIconResource, Project1SendsItsWindowNoIconOfItsOwn)
{
    TWin32ChildProcess program(GLPANEL_BINARY_DIR "/Project1.exe");
    HWND form = program.WaitForWindow(30000);
    ASSERT_NE(form, nullptr);
    for (WPARAM which : { ICON_BIG, ICON_SMALL })
        EXPECT_EQ(SendMessageW(form, WM_GETICON, which, 0), 0) << "an icon of the window's own (" << which << ")";
}
