// How often a GL panel draws when it is not simply continuous: on demand
// (Continuous false) and not while it cannot be seen (PauseWhenHidden), on
// a real X server with Mesa, with processor time read from /proc.
#include <gtest/gtest.h>

#include "LoopSupport.h"
#include "ProcessStats.h"
#include "NullScreen.h"
#include "NullWindowSystem.h"
#include "Screen.h"
#include "XInspect.h"

#include "Forms.h"
#include "OpenGlPanel.h"

#include <unistd.h>

#include <functional>
#include <string>

namespace {
// The test plays window manager on its server: no other program may.
auto* const Screen = ::testing::AddGlobalTestEnvironment(NewScreenEnvironment());

// Ceiling in milliseconds for a wait on the loop. SettleFrames returns as soon as its condition
// holds, so the full five seconds are spent only when frames keep coming.
constexpr int LoopLimitMs = 5000;

// Derives from TObject so that its method can be bound in a TNotifyEvent. It draws nothing; a test
// sees a frame only as a step of Frames.
class TFrameCounter : public TObject {
public:
    int Frames = 0;
    void Draw(TObject*) { ++Frames; }
};

// One form with one GL panel per test, where each glDraw call steps Counter. The tests compare
// differences of Counter.Frames, since showing, resizing and InitGl may already have asked for
// frames. Counter is a member and the form is deleted in TearDown, so the bound handler outlives
// the panel that calls it.
class GlPanelPacingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp early, and TearDown still runs; Form is then null,
        // which delete accepts.
        ASSERT_TRUE(ScreenAvailable());
        Form = new TForm(Application);
        Form->SetBounds(40, 40, 420, 300);
        Form->SetCaption("GlPanelPacingTest");
        Panel = new TOpenGlPanel(Form);
        Panel->SetBounds(10, 10, 200, 150);
        Panel->SetParent(Form);
        // Bound before Show and InitGl, so that the very first frame is counted too.
        Panel->glDraw = TNotifyEvent(&Counter, &TFrameCounter::Draw);
        Form->Show();
        Application->ProcessMessages();
    }

    void TearDown() override
    {
        delete Form;
        // Application is shared between tests, so an idle handler left in place would be carried
        // into the next one.
        Application->OnIdle = nullptr;
    }

    // Turns the loop until no frame has come for quietMs (at most LoopLimitMs).
    bool SettleFrames(int quietMs = 300)
    {
        double deadline = MonotonicMilliseconds() + LoopLimitMs;
        int frames = Counter.Frames;
        // Start of the current quiet stretch, moved forward whenever a frame is noticed. With the
        // last frame seen at 50 ms and quietMs 300, the method returns true at about 350 ms.
        double quietSince = MonotonicMilliseconds();
        while (MonotonicMilliseconds() < deadline) {
            // A short wait, so that the quiet time is checked again about every 10 ms even when no
            // message comes.
            Application->HandleMessage(10);
            if (Counter.Frames != frames) {
                frames = Counter.Frames;
                quietSince = MonotonicMilliseconds();
            } else if (MonotonicMilliseconds() - quietSince >= quietMs) {
                return true;
            }
        }
        // Reached when new frames kept breaking the quiet stretch until the deadline.
        return false;
    }

    // Processor seconds the process uses while the loop runs for periodMs,
    // each turn allowed to sleep up to waitMs.
    double CpuSecondsWhileLooping(int periodMs, int waitMs)
    {
        // Taken for the whole process, so time spent on other threads counts as well. Only the
        // difference is returned, which keeps earlier tests out of the figure.
        double before = ProcessCpuSeconds(getpid());
        double deadline = MonotonicMilliseconds() + periodMs;
        while (MonotonicMilliseconds() < deadline)
            Application->HandleMessage(waitMs);
        return ProcessCpuSeconds(getpid()) - before;
    }

    TForm* Form = nullptr;
    TOpenGlPanel* Panel = nullptr;
    TFrameCounter Counter;
};

TEST_F(GlPanelPacingTest, OnDemandPanelSleepsAndDrawsOncePerInvalidate)
{
    // Switched off before InitGl, so that the first frame has to come from a request and not from
    // continuous drawing.
    Panel->Continuous = false;
    Panel->InitGl();
    ASSERT_NE(Panel->RenderingContext(), nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return Counter.Frames >= 1; }, LoopLimitMs)) << "InitGl's resize asked for no frame";
    ASSERT_TRUE(SettleFrames()) << "frames kept coming without being asked for";

    int frames = Counter.Frames;
    // Three seconds with waits of up to one second each. A loop that spun would use close to three
    // processor seconds, far above the 0.05 allowed.
    double cpu = CpuSecondsWhileLooping(3000, 1000);
    EXPECT_LT(cpu, 0.05) << "the loop did not sleep";
    EXPECT_EQ(Counter.Frames, frames);

    // The handler is called directly, with done starting true as an idle event has it: it must
    // stay true, because false would ask for another idle turn at once and keep the process awake.
    bool done = true;
    Panel->IdleHandler(Application, done);
    EXPECT_TRUE(done) << "with nothing asked for, the application must be let sleep";
    EXPECT_EQ(Counter.Frames, frames);

    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("Invalidate " + std::to_string(i));
        Panel->Invalidate();
        ASSERT_TRUE(RunLoopUntil([&] { return Counter.Frames > frames; }, LoopLimitMs)) << "no frame";
        // The wait above ends at the first frame, so a surplus second one would go unseen; these
        // 150 ms give it time to arrive before the exact count is compared.
        RunLoopFor(150);
        EXPECT_EQ(Counter.Frames, frames + 1) << "one Invalidate, one frame";
        frames = Counter.Frames;
    }
}

TEST_F(GlPanelPacingTest, OnDemandPanelDrawsAfterAResizeARepaintAndAnExposure)
{
    Panel->Continuous = false;
    Panel->InitGl();
    ASSERT_TRUE(RunLoopUntil([&] { return Counter.Frames >= 1; }, LoopLimitMs));
    ASSERT_TRUE(SettleFrames());

    struct TCase {
        const char* Name;
        std::function<void()> Ask;
    };
    // Each entry asks for a frame in another way. The panel is resized first, so the later entries
    // run with it at 240 by 170.
    const TCase cases[] = {
        { "resize", [&] { Panel->SetBounds(10, 10, 240, 170); } },
        { "WireFrame repaint",
            [&] {
                Panel->WireFrame = !Panel->WireFrame;
                Panel->Invalidate();
            } },
        { "exposure by another client's window",
            [&] {
                // Without a display the exposure is the paint a window system would send.
                if (RunsWithoutDisplay()) {
                    NullWindowSystem()->PostPaint(Panel->Handle());
                    return;
                }
                // A second connection, so that the covering window belongs to another client. By
                // the bounds set, the panel starts at 50,50 on the screen and the 100 by 80 cover
                // at 60,60 lies wholly over it.
                Display* other = InspectionDisplay();
                Window cover = XCreateSimpleWindow(other, DefaultRootWindow(other), 60, 60, 100, 80, 0, 0, 0);
                XSetWindowAttributes attributes {};
                // Set before the window is mapped, so that the map request is not redirected to a
                // window manager.
                attributes.override_redirect = True;
                XChangeWindowAttributes(other, cover, CWOverrideRedirect, &attributes);
                XMapRaised(other, cover);
                XSync(other, False);
                XDestroyWindow(other, cover);
                // Destroying the cover exposes the panel again. XSync returns once the server has
                // handled the request, so the exposure is under way before the loop waits for its
                // frame.
                XSync(other, False);
            } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Read before Ask runs, so that a frame drawn inside the call itself would count too.
        int frames = Counter.Frames;
        c.Ask();
        EXPECT_TRUE(RunLoopUntil([&] { return Counter.Frames > frames; }, LoopLimitMs)) << "no frame";
        EXPECT_TRUE(SettleFrames()) << "frames kept coming";
    }
}

TEST_F(GlPanelPacingTest, ContinuousPanelKeepsDrawingWithoutBeingAsked)
{
    Panel->InitGl();
    ASSERT_TRUE(RunLoopUntil([&] { return Counter.Frames >= 1; }, LoopLimitMs));
    int frames = Counter.Frames;
    // Twenty frames within the limit is only four a second, a bar low enough for a slow software
    // renderer.
    EXPECT_TRUE(RunLoopUntil([&] { return Counter.Frames >= frames + 20; }, LoopLimitMs));
    Panel->Continuous = false;
    // SettleFrames allows for a frame already under way at the switch; it only requires that
    // frames then stop.
    EXPECT_TRUE(SettleFrames()) << "switched to on demand, it must stop";
    Panel->Continuous = true;
    frames = Counter.Frames;
    EXPECT_TRUE(RunLoopUntil([&] { return Counter.Frames >= frames + 20; }, LoopLimitMs)) << "and start again";
}

TEST_F(GlPanelPacingTest, PauseWhenHiddenSleepsWhileTheWindowCannotBeSeenAndResumesAtOnce)
{
    struct TCase {
        const char* Name;
        bool Pause;
        std::function<void()> Hide;
        std::function<void()> Show;
        // True unless an entry says otherwise; entries that hide the form or panel through its own
        // methods set it false and also run without a display.
        bool NeedsWindowManager = true;
    };
    // Looks the window up on each call instead of keeping the identifier from the start of the
    // test.
    auto formWindow = [this] { return XWindowOf(Form->Handle()); };
    const TCase cases[] = {
        { "iconified (unmapped by the window manager)", true,
            [&] { SetIconicAsAWindowManagerWould(formWindow(), true); },
            [&] { SetIconicAsAWindowManagerWould(formWindow(), false); } },
        { "iconified, left mapped by the window manager", true,
            [&] { SetIconicAsAWindowManagerWould(formWindow(), true, true); },
            [&] { SetIconicAsAWindowManagerWould(formWindow(), false); } },
        { "form hidden", true, [&] { Form->Hide(); }, [&] { Form->Show(); }, false },
        { "panel hidden", true, [&] { Panel->SetVisible(false); }, [&] { Panel->SetVisible(true); }, false },
        { "iconified without PauseWhenHidden", false, [&] { SetIconicAsAWindowManagerWould(formWindow(), true); },
            [&] { SetIconicAsAWindowManagerWould(formWindow(), false); } },
    };
    Panel->InitGl();
    ASSERT_NE(Panel->RenderingContext(), nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without a display there is no window manager to iconify the form.
        if (c.NeedsWindowManager && RunsWithoutDisplay())
            continue;
        Panel->PauseWhenHidden = c.Pause;
        int frames = Counter.Frames;
        // Three new frames show that the panel is really drawing before it is hidden; otherwise
        // the silence checked below would prove nothing.
        ASSERT_TRUE(RunLoopUntil([&] { return Counter.Frames >= frames + 3; }, LoopLimitMs)) << "not drawing";

        c.Hide();
        // The news of a hidden window reaches the backend through the loop, and frames drawn until
        // then are legitimate. Counting therefore starts only after this wait.
        ASSERT_TRUE(RunLoopUntil([&] { return !WindowSystem().WindowViewable(Panel->Handle()); }, LoopLimitMs))
            << "the backend never saw the window go";
        frames = Counter.Frames;
        if (c.Pause) {
            EXPECT_LT(CpuSecondsWhileLooping(1000, 250), 0.05) << "the loop did not sleep while hidden";
            EXPECT_EQ(Counter.Frames, frames) << "frames drawn while hidden";
        } else {
            EXPECT_TRUE(RunLoopUntil([&] { return Counter.Frames >= frames + 20; }, LoopLimitMs))
                << "without PauseWhenHidden a hidden panel draws on, as it always has";
        }

        frames = Counter.Frames;
        // Taken before Show, so that the 100 ms cover showing the window, the backend noticing it
        // and the first new frame.
        double shown = MonotonicMilliseconds();
        c.Show();
        ASSERT_TRUE(RunLoopUntil([&] { return Counter.Frames > frames; }, LoopLimitMs)) << "drawing never resumed";
        EXPECT_LT(MonotonicMilliseconds() - shown, 100.0) << "drawing did not resume at once";
        EXPECT_TRUE(WindowSystem().WindowViewable(Panel->Handle()));
    }
}
}
