// An 8-bit screen of colormap cells (PseudoColor), with no OpenGL visual:
// the demo program's window keeps its colours and its caption, and the
// rendering host says it cannot render instead of showing an empty window.
#include "ChildProcess.h"
#include "WaitUntil.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {
// A later -screen replaces the server's usual 24-bit one.
auto* const ColormapServer
    = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment({ "-screen", "0", "1280x1024x8" }));

constexpr std::uint32_t ButtonFace = 0xF0F0F0;
constexpr std::uint32_t WindowText = 0x000000;

TEST(ColormapScreen, ServerIsEightBitPseudoColor)
{
    ASSERT_TRUE(DisplayAvailable());
    Display* display = InspectionDisplay();
    EXPECT_EQ(DefaultDepth(display, DefaultScreen(display)), 8);
    EXPECT_EQ(DefaultVisual(display, DefaultScreen(display))->c_class, PseudoColor);
}

TEST(ColormapScreen, Project1ShowsButtonFaceAndItsCaption)
{
    ASSERT_TRUE(DisplayAvailable());
    std::string display = TXvfbEnvironment::DisplayName();
    TClientWatch watch(display);
    TChildProcess program(ProjectProgramPath("Project1"), {}, OnDisplay(display));
    Window form = watch.WaitForTopLevelMap(10s);
    ASSERT_NE(form, 0u) << "Project1 mapped no window; its stderr: " << program.StandardError();
    Window panel = 0;
    TRect ink;
    // Painted once the caption's ink is on the screen.
    ::testing::AssertionResult painted = WaitUntil(
        [&] {
            std::vector<Window> children = ChildWindows(form);
            if (children.size() != 1 || !WindowScreenGeometry(children[0]).Viewable)
                return false;
            panel = children[0];
            ink = ReadWindowPixels(panel).InkBounds(ButtonFace);
            return ink.Width() > 0;
        },
        10s);
    ASSERT_TRUE(painted) << "no caption drawn on the panel in 10 s; stderr: " << program.StandardError();

    TWindowPixels formPixels = ReadWindowPixels(form);
    EXPECT_EQ(formPixels.At(5, 5), ButtonFace);
    EXPECT_EQ(formPixels.At(860, 630), ButtonFace);
    TWindowPixels panelPixels = ReadWindowPixels(panel);
    EXPECT_GT(panelPixels.Count(ButtonFace), 185 * 201 * 9 / 10);
    // "OpenGlPanel1" as letters, not a filled block: the text's box is
    // mostly face colour, with ink in the window text colour among it.
    EXPECT_GT(ink.Width(), 30);
    EXPECT_LT(ink.Width(), 150);
    EXPECT_LT(ink.Height(), 25);
    TWindowPixels text = ReadWindowPixels(panel, ink);
    int inked = text.Count(WindowText);
    EXPECT_GT(inked, 30) << "the caption has no ink in the window text colour";
    EXPECT_LT(inked, ink.Width() * ink.Height() * 2 / 3) << "the caption is a solid block";

    watch.RequestClose(form);
    std::optional<TExitStatus> status = program.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "Project1 did not close";
    EXPECT_EQ(status->Code, 0) << status->Describe();
}

TEST(ColormapScreen, CubeDemoSaysOpenGlIsNotAvailableAndFails)
{
    ASSERT_TRUE(DisplayAvailable());
    std::string display = TXvfbEnvironment::DisplayName();
    TChildProcess program(ProjectProgramPath("CubeDemo"), {}, OnDisplay(display));
    std::optional<TExitStatus> status = program.WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "CubeDemo still runs on a screen without an OpenGL visual";
    EXPECT_TRUE(status->Exited) << status->Describe();
    EXPECT_EQ(status->Code, 1);
    EXPECT_NE(program.StandardError().find("OpenGL is not available on display '" + display + "'"), std::string::npos)
        << "stderr was: " << program.StandardError();
}
}
