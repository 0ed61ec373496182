// The demo programs' input on Wayland as their user gives it: each runs as
// a child process on a weston of the test's own in a window of the test's
// Xvfb (x11-backend), driven by XTest there and watched from outside
// through weston's scene graph and screenshots. Project1 hides the pointer
// over its panel (no cursor view at all) and shows it over the form;
// CubeDemo's W switches to outlines and back, a drag turns the cube, on
// past the window's edge, and the wheel brings it nearer and takes it away,
// as on X11 (GlCubeDemoTest), with no pointer drawn over its GL panel.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "CubeFaces.h"
#include "WaitUntil.h"
#include "WestonServer.h"
#include "WindowPixels.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {
// Sanitizer builds start several times slower; the bounds leave room for them.
constexpr auto StartLimit = 30s;
constexpr auto ShowLimit = 5s;

// A demo program on a weston with a seat, and its form's content (the
// top-level surface) once shown.
class TDemoOnWeston {
public:
    explicit TDemoOnWeston(const std::string& program, const std::vector<std::string>& arguments = {})
        : FWeston(FXvfb.DisplayName())
        , FProgram(GLPANEL_BINARY_DIR "/" + program, arguments, FWeston.Environment())
        , FProgramName(program)
    {
        FInput = XOpenDisplay(FXvfb.DisplayName().c_str());
        if (!FInput)
            throw std::runtime_error("cannot open the test's own display " + FXvfb.DisplayName());
    }
    ~TDemoOnWeston() { XCloseDisplay(FInput); }
    TDemoOnWeston(const TDemoOnWeston&) = delete;
    TDemoOnWeston& operator=(const TDemoOnWeston&) = delete;

    // Waits for the program's top-level window (its title changes: CubeDemo shows its frame rate).
    ::testing::AssertionResult WaitUntilShown()
    {
        ::testing::AssertionResult shown = WaitUntil(
            [&] {
                for (const TWestonView& view : FWeston.SceneGraph().ViewsOf(FProgram.Pid()))
                    if (view.Role == "xdg_toplevel")
                        Content = view;
                return Content.Pid == FProgram.Pid() || !FProgram.Running();
            },
            StartLimit);
        if (!shown || !FProgram.Running())
            return ::testing::AssertionFailure() << "no window of " << FProgramName << " shown; stderr: " << FProgram.StandardError();
        return ::testing::AssertionSuccess();
    }

    // Waits until weston has the panel's view where the program placed it
    // (in the client area) and has repainted with it: until then the
    // pointer may land on libdecor's frame beneath (weston corrects it at
    // its next repaint, but a wheel's notch turned meanwhile is the frame's).
    ::testing::AssertionResult WaitUntilPanelPlaced(const TRect& placed)
    {
        TRect expected { Content.Left + placed.Left, Content.Top + placed.Top, Content.Left + placed.Right, Content.Top + placed.Bottom };
        ::testing::AssertionResult found = WaitUntil(
            [&] {
                for (const TWestonView& view : FWeston.SceneGraph().ViewsOf(FProgram.Pid()))
                    if (view.Role == "wl_subsurface" && view.Left == expected.Left && view.Top == expected.Top
                        && view.Right() == expected.Right && view.Bottom() == expected.Bottom)
                        return true;
                return false;
            },
            StartLimit);
        if (!found)
            found << ": no view of the panel at (" << placed.Left << ", " << placed.Top << ") in the client area";
        // weston picks from the views of its last repaint, which a
        // screenshot makes: before it, a pointer may land on the frame.
        (void)FWeston.Screenshot();
        return found;
    }

    // The pointer to (x, y) of the form's client area.
    void MovePointer(int x, int y) { FWeston.MovePointer(Content.Left + x, Content.Top + y); }
    // The pointer dx further right, in steps, as a hand drags it (no leaving
    // weston's window in between, as MovePointer does).
    void DragBy(int dx)
    {
        constexpr int Steps = 9;
        for (int i = 0; i < Steps; ++i) {
            XTestFakeRelativeMotionEvent(FInput, dx / Steps, 0, CurrentTime);
            XSync(FInput, False);
        }
    }
    void Button(unsigned int button, bool press) { FakeButton(button, press, FInput); }
    void Key(unsigned long keysym)
    {
        FakeKey(keysym, true, FInput);
        FakeKey(keysym, false, FInput);
    }

    // Whether weston shows a cursor, and whose.
    std::optional<TWestonView> Cursor() const { return FWeston.SceneGraph().Cursor(); }
    // What the screen shows of the form's client area: weston's window on
    // the Xvfb (the screenshot would take the byte GL leaves undefined in an
    // XRGB frame for alpha).
    TWindowPixels Shown() const
    {
        return FWeston.OutputPixels(TRect { Content.Left, Content.Top, Content.Right(), Content.Bottom() });
    }
    ::testing::AssertionResult WaitUntilShown(const std::function<bool(const TWindowPixels&)>& shown)
    {
        return WaitUntil([&] { return shown(Shown()); }, ShowLimit);
    }

    TChildProcess& Program() { return FProgram; }
    // The client area in its own coordinates (CubeDemo's panel fills it).
    TRect ClientArea() const { return TRect { 0, 0, Content.Width, Content.Height }; }
    TWestonView Content;

private:
    TXvfbServer FXvfb;
    TWestonServer FWeston;
    TChildProcess FProgram;
    std::string FProgramName;
    Display* FInput = nullptr;
};

int Lit(const TWindowPixels& pixels) { return static_cast<int>(pixels.Rgb.size()) - pixels.Count(0x000000); }

const std::vector<std::string> StillFacingTheEye = { "--still", "0", "0" };
}

TEST(Project1PointerOnWeston, IsHiddenOverThePanelAndShownOverTheForm)
{
    TDemoOnWeston project1("Project1");
    ASSERT_TRUE(project1.WaitUntilShown());
    ASSERT_TRUE(project1.WaitUntilPanelPlaced(TRect { 116, 52, 116 + 185, 52 + 201 }));
    struct TCase {
        const char* Where;
        int X;
        int Y;
        bool Shown;
    };
    const TCase cases[] = {
        { "over the form", 40, 30, true },
        { "over the panel's middle", 116 + 92, 52 + 100, false },
        { "over the form, right of the panel", 116 + 185 + 20, 52 + 100, true },
        { "just inside the panel's top-left corner", 117, 53, false },
        { "over the form, below the panel", 116 + 92, 52 + 201 + 20, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        project1.MovePointer(c.X, c.Y);
        // Shown, it is the program's own (the desktop's shell shows one of its own elsewhere).
        auto asExpected = [&] {
            std::optional<TWestonView> cursor = project1.Cursor();
            return c.Shown ? cursor && cursor->Pid == project1.Program().Pid() : !cursor;
        };
        EXPECT_TRUE(WaitUntil(asExpected, ShowLimit)) << (c.Shown ? "no cursor of the program's over the form" : "a cursor over the panel");
    }
}

TEST(CubeDemoInputOnWeston, WKeySwitchesToOutlinesAndBack)
{
    TDemoOnWeston demo("CubeDemo", { "--still", "25", "35" });
    ASSERT_TRUE(demo.WaitUntilShown());
    ASSERT_TRUE(demo.WaitUntilPanelPlaced(demo.ClientArea()));
    ASSERT_TRUE(demo.WaitUntilShown(CubeDrawn)) << "no cube drawn";
    int filled = Lit(demo.Shown());
    // weston gave the form the keyboard focus when it showed it.
    demo.Key(XK_w);
    EXPECT_TRUE(demo.WaitUntilShown([&](const TWindowPixels& p) { return Lit(p) > 0 && Lit(p) < filled / 10; }))
        << "W did not switch to outlines";
    TWindowPixels outlined = demo.Shown();
    EXPECT_EQ(outlined.At(outlined.Width / 2, outlined.Height / 2), 0x000000u) << "the inside of an outline is empty";
    EXPECT_GT(outlined.Count(0x00FF00), 0) << "outlines show the back edges too";
    demo.Key(XK_w);
    EXPECT_TRUE(demo.WaitUntilShown([&](const TWindowPixels& p) { return Lit(p) > filled * 9 / 10; }))
        << "a second W did not fill the faces again";
}

TEST(CubeDemoInputOnWeston, DraggingTurnsTheCubeOnPastTheWindowsEdge)
{
    TDemoOnWeston demo("CubeDemo", StillFacingTheEye);
    ASSERT_TRUE(demo.WaitUntilShown());
    ASSERT_TRUE(demo.WaitUntilPanelPlaced(demo.ClientArea()));
    ASSERT_TRUE(demo.WaitUntilShown(CubeDrawn)) << "no cube drawn";
    ASSERT_EQ(demo.Shown().Count(0x00FFFF), 0) << "the left face shows before any drag";
    ASSERT_EQ(demo.Shown().Count(0xFF00FF), 0) << "the right face shows before any drag";
    // 90 pixels across turn the cube 45 degrees about the vertical axis.
    // Pressed 40 pixels from an edge, the drag ends 50 past it, off the
    // window, where the compositor's grab and the panel's capture keep it
    // reporting; toward the edge the output has room beyond.
    const int width = demo.Content.Width;
    const bool rightward = demo.Content.Right() + 60 <= TWestonServer::OutputWidth;
    ASSERT_TRUE(rightward || demo.Content.Left >= 60) << "no room off either edge of the window";
    const std::uint32_t broughtRound = rightward ? 0x00FFFF : 0xFF00FF; // the left face, or the right one
    demo.MovePointer(rightward ? width - 40 : 40, demo.Content.Height / 2);
    demo.Button(1, true);
    demo.DragBy(rightward ? 90 : -90);
    demo.Button(1, false);
    auto turned = [&](const TWindowPixels& p) { return CubeDrawn(p) && p.Count(broughtRound) > 2000 && p.Count(0xFF0000) > 2000; };
    EXPECT_TRUE(demo.WaitUntilShown(turned)) << "the cube did not turn its " << (rightward ? "left" : "right") << " face to the eye";
}

TEST(CubeDemoInputOnWeston, WheelBringsTheCubeNearerAndTakesItAway)
{
    TDemoOnWeston demo("CubeDemo", StillFacingTheEye);
    ASSERT_TRUE(demo.WaitUntilShown());
    ASSERT_TRUE(demo.WaitUntilPanelPlaced(demo.ClientArea()));
    ASSERT_TRUE(demo.WaitUntilShown(CubeDrawn)) << "no cube drawn";
    int start = demo.Shown().Count(0xFF0000);
    demo.MovePointer(demo.Content.Width / 2, demo.Content.Height / 2);
    EXPECT_TRUE(WaitUntil([&] { return !demo.Cursor(); }, ShowLimit)) << "the GL panel shows a cursor over it";
    // X's buttons 4 (away from the user) and 5, one notch each, on weston's x11-backend.
    auto turnWheel = [&](unsigned int button, int notches) {
        for (int i = 0; i < notches; ++i) {
            demo.Button(button, true);
            demo.Button(button, false);
        }
    };
    turnWheel(4, 3);
    EXPECT_TRUE(demo.WaitUntilShown([&](const TWindowPixels& p) { return p.Count(0xFF0000) > start * 3 / 2; }))
        << "three notches away from the user did not bring the front face nearer than its " << start << " pixels";
    turnWheel(5, 6);
    EXPECT_TRUE(demo.WaitUntilShown([&](const TWindowPixels& p) { return p.Count(0xFF0000) > 0 && p.Count(0xFF0000) < start * 3 / 4; }))
        << "six notches toward the user did not take it further away than at the start";
}
