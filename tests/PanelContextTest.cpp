// One context per panel: with two panels on a form, what is done to one of
// them reaches only its own GL context (or none), and one idle handler of the
// host's may drive both, each frame landing in its own panel.
#include <gtest/gtest.h>

#include "GlState.h"
#include "LoopSupport.h"
#include "XInspect.h"
#include "PaintCounting.h"
#include "XvfbServer.h"

#include "Forms.h"
#include "OpenGlPanel.h"
#include "WinApi.h"

#include <cmath>
#include <functional>
#include <string>

namespace {
// The initialiser runs before main, so the environment is registered before any test starts.
// Googletest owns the object from then on, and nothing here may delete it.
auto* const Server = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment());

// Upper bound in milliseconds for each RunLoopUntil in this file. Reaching it counts as a failure.
constexpr int LoopLimitMs = 5000;
// Colours are 0xRRGGBB, the layout TFiller::Draw takes apart. Their channels are only 0x00 or
// 0xFF, which turn into exactly 0.0 and 1.0, so PanelShows can compare pixels without a tolerance.
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Blue = 0x0000FF;

using TCountingPanel = TPaintCounting<TOpenGlPanel>;

// Clears its panel to one colour each frame and notes whether the frame's
// context was the panel's own.
class TFiller : public TObject {
public:
    TFiller(std::uint32_t rgb)
        : FRgb(rgb)
    {
    }
    int Frames = 0;
    int FramesInAnotherContext = 0;

    // The cast is unchecked, so this handler may only be attached to the glDraw of a
    // TOpenGlBasePanel. The frame is counted on entry, so a higher count does not yet mean that
    // the frame is on the screen.
    void Draw(TObject* sender)
    {
        ++Frames;
        if (wglGetCurrentContext() != static_cast<TOpenGlBasePanel*>(sender)->RenderingContext())
            ++FramesInAnotherContext;
        // Green, 0x00FF00, becomes (0, 1, 0). glClear ignores the viewport, so a spoilt viewport
        // would not show in the pixels; that is why the tests compare the GL state as well.
        glClearColor(((FRgb >> 16) & 0xFF) / 255.0f, ((FRgb >> 8) & 0xFF) / 255.0f, (FRgb & 0xFF) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    std::uint32_t FRgb;
};

// The GL state a panel's context holds that another panel could spoil.
struct TContextState {
    std::array<GLint, 4> Viewport;
    TGlMatrix Projection;
    std::array<GLint, 2> PolygonModes;
    // The comparison is exact, matrix included. That suits two readings of state nobody should
    // have touched, not a computed matrix.
    bool operator==(const TContextState&) const = default;
};

// Reads whichever context is current, so a caller must first know or set which one that is.
TContextState CurrentContextState() { return { GlViewport(), GlMatrix(GL_PROJECTION_MATRIX), GlPolygonModes() }; }

class PanelContextTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this function. Code that calls it by hand has to ask
    // HasFatalFailure before going on.
    void SetUp() override
    {
        ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty()) << "no X server of the test's own";
        ASSERT_TRUE(DisplayAvailable());
        Form = new TForm(Application);
        Form->SetBounds(40, 40, 520, 300);
        Form->SetCaption("PanelContextTest");
        Rendering = NewPanel("Rendering", 10, 10, 200, 150);
        Other = NewPanel("Other", 230, 10, 120, 220);
        Form->Show();
        ASSERT_TRUE(RunLoopUntil([this] { return Rendering->Paints > 0 && Other->Paints > 0; }, LoopLimitMs))
            << "the panels were never painted";
    }

    // The form goes before any further turn of the loop, because its panels may still hold
    // handlers that point at fillers of a finished test body. OnIdle is cleared for the same
    // reason: it may name a host that was a local there.
    void TearDown() override
    {
        delete Form;
        Application->OnIdle = nullptr;
    }

public:
    // Public, like the fields below, because the lambdas in the case table reach them through a
    // PanelContextTest reference, which protected access would not allow from a derived test
    // class.
    TCountingPanel* NewPanel(const std::string& name, int left, int top, int width, int height)
    {
        auto* panel = new TCountingPanel(Form);
        panel->SetName(name);
        panel->SetBounds(left, top, width, height);
        panel->SetParent(Form);
        return panel;
    }

    bool PanelShows(TWinControl* panel, std::uint32_t rgb)
    {
        TWindowPixels pixels = ReadWindowPixels(XWindowOf(panel->Handle()));
        // Every pixel has to match, so one stale row or a strip left over from an old size is
        // enough to fail.
        return pixels.Count(rgb) == pixels.Width * pixels.Height;
    }

    bool Repaint(TCountingPanel* panel)
    {
        // The count is taken before Invalidate, and any higher count will do, since more than one
        // paint may arrive during the wait.
        int paints = panel->Paints;
        panel->Invalidate();
        return RunLoopUntil([&] { return panel->Paints > paints; }, LoopLimitMs);
    }

    TForm* Form = nullptr;
    TCountingPanel* Rendering = nullptr;
    TCountingPanel* Other = nullptr;
};
}

TEST_F(PanelContextTest, WhatIsDoneToAPanelWithoutContextLeavesTheRenderingPanelAlone)
{
    struct TCase {
        const char* Name;
        // The fixture comes in as an argument because its panels are made anew for each case, and
        // a panel pointer captured in the table would be stale by then.
        std::function<bool(PanelContextTest&)> Act; // false: the action could not be completed
    };
    const TCase cases[] = {
        { "resize", [](PanelContextTest& t) { t.Other->SetBounds(230, 10, 260, 90); return true; } },
        { "repaint", [](PanelContextTest& t) { return t.Repaint(t.Other); } },
        { "repaint in wire frame",
            [](PanelContextTest& t) {
                t.Other->WireFrame = true;
                return t.Repaint(t.Other);
            } },
        { "destroy",
            [](PanelContextTest& t) {
                delete t.Other;
                t.Other = nullptr;
                return true;
            } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Googletest has already run SetUp once. Replacing the form here gives each case fresh
        // panels, and the last form is left for googletest's own TearDown.
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        TFiller filler(Green);
        Rendering->glDraw = TNotifyEvent(&filler, &TFiller::Draw);
        Rendering->InitGl();
        ASSERT_TRUE(RunLoopUntil([&] { return filler.Frames >= 3; }, LoopLimitMs));
        HGLRC context = Rendering->RenderingContext();
        // Asserted before the state is read, since CurrentContextState would otherwise describe
        // some other context.
        ASSERT_EQ(wglGetCurrentContext(), context);
        TContextState before = CurrentContextState();

        ASSERT_TRUE(c.Act(*this));
        // Checked before the test runs the loop again, as later frames could make the right
        // context current and hide the disturbance.
        EXPECT_EQ(wglGetCurrentContext(), context) << "the rendering panel's context is no longer current";
        EXPECT_TRUE(CurrentContextState() == before) << "the rendering panel's viewport, projection or polygon mode changed";

        int frames = filler.Frames;
        ASSERT_TRUE(RunLoopUntil([&] { return filler.Frames >= frames + 3; }, LoopLimitMs)) << "the frames stopped";
        EXPECT_EQ(wglGetCurrentContext(), context);
        EXPECT_TRUE(CurrentContextState() == before);
        EXPECT_EQ(filler.FramesInAnotherContext, 0);
        EXPECT_TRUE(PanelShows(Rendering, Green)) << "the rendering panel's frames are not on the screen";
    }
}

TEST_F(PanelContextTest, ResizingAnotherPanelWithAContextReprojectsItInItsOwnAndGivesTheCurrentOneBack)
{
    TFiller second(Blue);
    Other->glDraw = TNotifyEvent(&second, &TFiller::Draw);
    Other->InitGl();
    TFiller first(Green);
    Rendering->glDraw = TNotifyEvent(&first, &TFiller::Draw);
    Rendering->InitGl();
    ASSERT_TRUE(RunLoopUntil([&] { return first.Frames >= 3; }, LoopLimitMs));
    TContextState before = CurrentContextState();

    // The loop does not run from here to the end of the test, so whatever the checks see was done
    // by SetBounds itself.
    Other->SetBounds(230, 10, 260, 90);
    EXPECT_EQ(wglGetCurrentContext(), Rendering->RenderingContext());
    EXPECT_TRUE(CurrentContextState() == before);

    // The GL readers only see the current context, so the resized panel's has to be made current
    // by hand.
    ASSERT_TRUE(wglMakeCurrent(Other->DeviceContext(), Other->RenderingContext()));
    EXPECT_EQ(GlViewport(), (std::array<GLint, 4> { 0, 0, 260, 90 })) << "the resized panel's own viewport";
    // The aspect ratio follows the new size, 260 / 90 or about 2.89, where the old 120 by 220 gave
    // about 0.55.
    TGlMatrix expected = PerspectiveMatrix(45.0, 260.0 / 90.0, 1.0, 500.0);
    TGlMatrix projection = GlMatrix(GL_PROJECTION_MATRIX);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection[i], expected[i], 1e-5 * (1.0 + std::fabs(expected[i]))) << "element " << i;
    ASSERT_TRUE(wglMakeCurrent(Rendering->DeviceContext(), Rendering->RenderingContext()));
}

// A host's idle handler that drives two panels itself.
struct THost : TObject {
    TOpenGlBasePanel* Panels[2];
    // Both panels get the same done by reference, so the second handler sees what the first left
    // in it.
    void Idle(TObject* sender, bool& done)
    {
        for (TOpenGlBasePanel* panel : Panels)
            panel->IdleHandler(sender, done);
    }
};

TEST_F(PanelContextTest, OneIdleHandlerDrivesTwoPanelsEachFrameInItsOwn)
{
    TFiller left(Red);
    TFiller right(Blue);
    Rendering->glDraw = TNotifyEvent(&left, &TFiller::Draw);
    Other->glDraw = TNotifyEvent(&right, &TFiller::Draw);
    Rendering->InitGl();
    Other->InitGl();

    THost host;
    host.Panels[0] = Rendering;
    host.Panels[1] = Other;
    // Set after both InitGl calls, so that this is the handler in place when the loop runs.
    Application->OnIdle = TIdleEvent(&host, &THost::Idle);

    ASSERT_TRUE(RunLoopUntil([&] { return left.Frames >= 5 && right.Frames >= 5; }, LoopLimitMs));
    EXPECT_EQ(left.FramesInAnotherContext, 0);
    EXPECT_EQ(right.FramesInAnotherContext, 0);
    // Polled, because Draw counts a frame before its pixels have reached the window.
    EXPECT_TRUE(RunLoopUntil([&] { return PanelShows(Rendering, Red) && PanelShows(Other, Blue); }, LoopLimitMs))
        << "each panel must show its own frame";
}

// Another client destroys both panels' windows: whether the panels draw at
// every turn or pause while hidden, neither asks for a frame afterwards nor
// makes itself a window anew, and the loop sleeps.
TEST_F(PanelContextTest, PanelsWhoseWindowsWentAskForNoFramesAndMakeNoWindows)
{
    // The second pass uses the same panels, whose windows the first pass destroyed. They have to
    // draw again after InitGl, or the wait for three frames fails.
    for (bool pauseWhenHidden : { false, true }) {
        SCOPED_TRACE(pauseWhenHidden ? "PauseWhenHidden" : "continuous");
        TFiller left(Red);
        TFiller right(Blue);
        Rendering->glDraw = TNotifyEvent(&left, &TFiller::Draw);
        Other->glDraw = TNotifyEvent(&right, &TFiller::Draw);
        THost host;
        host.Panels[0] = Rendering;
        host.Panels[1] = Other;
        for (TOpenGlBasePanel* panel : host.Panels) {
            panel->PauseWhenHidden = pauseWhenHidden;
            panel->InitGl();
        }
        Application->OnIdle = TIdleEvent(&host, &THost::Idle);
        ASSERT_TRUE(RunLoopUntil([&] { return left.Frames >= 3 && right.Frames >= 3; }, LoopLimitMs));

        for (TOpenGlBasePanel* panel : host.Panels)
            XDestroyWindow(InspectionDisplay(), XWindowOf(panel->Handle()));
        // Makes sure the server has carried out the destruction; the panels still learn of it only
        // by running their own loop.
        XSync(InspectionDisplay(), False);
        ASSERT_TRUE(RunLoopUntil([&] { return !Rendering->HandleAllocated() && !Other->HandleAllocated(); }, LoopLimitMs))
            << "the panels never heard their windows go";
        int leftFrames = left.Frames;
        int rightFrames = right.Frames;
        double cpuBefore = ProcessCpuMilliseconds();
        RunLoopFor(500);
        double cpu = ProcessCpuMilliseconds() - cpuBefore;

        // A loop that spun instead of sleeping would use close to the whole 500 ms, so 100 ms
        // leaves room for slow machines.
        EXPECT_LT(cpu, 100.0) << "the loop used " << cpu << " ms of processor time in 500 ms";
        EXPECT_EQ(left.Frames, leftFrames);
        EXPECT_EQ(right.Frames, rightFrames);
        EXPECT_FALSE(Rendering->HandleAllocated()) << "a panel made itself a window anew";
        EXPECT_FALSE(Other->HandleAllocated()) << "a panel made itself a window anew";
        EXPECT_EQ(Rendering->RenderingContext(), nullptr);
        // The host dies with this pass, so the handler must be gone before the next one.
        Application->OnIdle = nullptr;
    }
}
