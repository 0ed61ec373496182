// Project1.exe as its user meets it on Windows: started under the same Wine
// server as this test, and checked from outside through USER32 and GDI.
#include <gtest/gtest.h>

#include "Screen.h"
#include "WaitUntil.h"
#include "Win32Inspect.h"

#include <algorithm>
#include <memory>

namespace {
const std::string Project1Path = GLPANEL_BINARY_DIR "/Project1.exe";
constexpr int StartLimitMs = 30000;
constexpr int ExitLimitMs = 15000;
// The system's, which Project1.exe asks for at every paint, not a fixed value.
const std::uint32_t ButtonFace = ButtonFaceRgb();

// The channels must sum to less than 288, an average below 96. The button face sums to 720; the
// paler edge pixels of smoothed text do not count either.
bool Dark(std::uint32_t rgb)
{
    int sum = static_cast<int>((rgb >> 16) & 0xFF) + static_cast<int>((rgb >> 8) & 0xFF) + static_cast<int>(rgb & 0xFF);
    return sum < 3 * 0x60;
}

// Each test starts a program of its own, and destroying FProgram ends it if it still runs. A
// failed assertion in SetUp keeps the test body from running with a null FForm.
class Project1Running : public ::testing::Test {
protected:
    void SetUp() override
    {
        FProgram = std::make_unique<TWin32ChildProcess>(Project1Path);
        ASSERT_TRUE(FProgram->Started()) << "cannot start " << Project1Path;
        FForm = FProgram->WaitForWindow(StartLimitMs);
        ASSERT_NE(FForm, nullptr) << "no window within " << StartLimitMs << " ms";
    }

    // Null unless there is exactly one. The list includes nested windows, so a child inside the
    // panel would also give null.
    HWND Panel() const
    {
        std::vector<HWND> children = ChildWindowsOf(FForm);
        return children.size() == 1 ? children.front() : nullptr;
    }

    std::unique_ptr<TWin32ChildProcess> FProgram;
    HWND FForm = nullptr;
};
}

TEST_F(Project1Running, ShowsExactlyOneTopLevelWindowCaptionedForm1AtItsStoredPlace)
{
    // Wine's frame without a window manager: the window is its outer size.
    EXPECT_EQ(FProgram->Windows().size(), 1u);
    EXPECT_EQ(WindowTitleOf(FForm), "Form1");
    TRect outer = ScreenRectOf(FForm);
    EXPECT_EQ(outer.Left, 192);
    EXPECT_EQ(outer.Top, 107);
    EXPECT_EQ(outer.Width(), 870);
    EXPECT_EQ(outer.Height(), 640);
}

TEST_F(Project1Running, HoldsOnePanelWindowAtItsStoredPlace)
{
    ASSERT_EQ(ChildWindowsOf(FForm).size(), 1u);
    HWND panel = Panel();
    EXPECT_TRUE(GetWindowLongW(panel, GWL_STYLE) & WS_CHILD);
    // Relative to the form's client area, so neither the frame nor the title bar is counted in.
    TRect place = RectInParentOf(panel);
    EXPECT_EQ(place.Left, 116);
    EXPECT_EQ(place.Top, 52);
    EXPECT_EQ(place.Width(), 185);
    EXPECT_EQ(place.Height(), 201);
}

TEST_F(Project1Running, PanelFaceIsButtonFaceWithItsCaptionCentred)
{
    HWND panel = Panel();
    ASSERT_NE(panel, nullptr);
    TRect area = ScreenRectOf(panel);
    TPixelBlock pixels;
    // The first paint may still be on its way.
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Kept outside the lambda: the capture that passes the check is the one measured
            // below.
            pixels = ScreenPixels(area);
            // For 185 by 201 pixels, 37185 in all, more than 33466 must be button face, and at
            // least one must be dark.
            return pixels.Count(ButtonFace) > static_cast<int>(pixels.Rgb.size()) * 9 / 10
                && std::any_of(pixels.Rgb.begin(), pixels.Rgb.end(), Dark);
        },
        std::chrono::milliseconds(5000)))
        << "no panel face in clBtnFace with a caption on it; the top left pixel is " << std::hex
                         << (pixels.Rgb.empty() ? 0u : pixels.Rgb.front());
    // Starts inside out, so the first dark pixel sets all four sides. Right and Bottom are
    // exclusive: a single pixel at (5, 7) gives 5, 7, 6, 8, a width of 1.
    TRect ink { pixels.Width, pixels.Height, 0, 0 };
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x)
            if (Dark(pixels.At(x, y))) {
                ink.Left = std::min(ink.Left, x);
                ink.Top = std::min(ink.Top, y);
                ink.Right = std::max(ink.Right, x + 1);
                ink.Bottom = std::max(ink.Bottom, y + 1);
            }
    // "OpenGlPanel1" in the default font: centred both ways, give or take a pixel or two.
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, pixels.Width / 2.0, 3.0);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, pixels.Height / 2.0, 3.0);
    EXPECT_GT(ink.Width(), 40) << "a caption of 12 characters";
}

TEST_F(Project1Running, IdlesWithoutUsingTheProcessor)
{
    Sleep(500); // start-up is over
    double before = FProgram->CpuSeconds();
    // CpuSeconds gives -1 when it cannot find the process; without this check two such answers
    // would subtract to 0 and pass as idling.
    ASSERT_GT(before, 0.0) << "the program's Linux process is not found, or its start-up cost nothing";
    Sleep(3000);
    double used = FProgram->CpuSeconds() - before;
    // The time is counted in ticks of 0.01 s, so the limit is about five of them.
    EXPECT_LT(used, 0.05) << "processor seconds in 3 s of idling";
}

TEST_F(Project1Running, WmCloseEndsTheProgramWithStatus0)
{
    // Posted rather than sent, so the test does not wait inside the call for the other process to
    // handle it.
    ASSERT_TRUE(PostMessageW(FForm, WM_CLOSE, 0, 0));
    // Starts at something other than 0, so the 0 expected below has to come from the program.
    DWORD status = 99;
    ASSERT_TRUE(FProgram->WaitForExit(ExitLimitMs, status)) << "still running " << ExitLimitMs << " ms after WM_CLOSE";
    EXPECT_EQ(status, 0u);
}
