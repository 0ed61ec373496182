// The panel's frame statistics on Mesa: every frame shown is counted, and
// once a host has asked, the last frame's duration and the smoothed rate
// follow what the frames took.
#include "GlPanelFixture.h"
#include "LoopSupport.h"
#include "Screen.h"

#include "Forms.h"
#include "OpenGlPanel.h"

#include <chrono>
#include <thread>
#include <utility>

auto* const Screen = ::testing::AddGlobalTestEnvironment(NewScreenEnvironment());

namespace {
constexpr int LoopLimitMs = 10000;

class TPacedDraw : public TObject {
public:
    int Frames = 0;
    std::chrono::milliseconds Pause { 0 };
    // Taken instead of Pause by the next frame only.
    std::chrono::milliseconds PauseOnce { 0 };
    void Draw(TObject*)
    {
        ++Frames;
        std::this_thread::sleep_for(std::exchange(PauseOnce, std::chrono::milliseconds(0)) + Pause);
    }
};

class FrameStatistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScreenAvailable());
        Shown = ShowGlPanelOnNewForm(TNotifyEvent(&Draw, &TPacedDraw::Draw));
        ASSERT_TRUE(RunLoopUntil([&] { return WindowShownOnScreen(Shown.Form); }, LoopLimitMs));
        Shown.Panel->InitGl();
        ASSERT_NE(Shown.Panel->RenderingContext(), nullptr);
    }
    void TearDown() override
    {
        Application->OnIdle = nullptr;
        delete Shown.Form;
    }
    void RunFrames(int frames)
    {
        int until = Draw.Frames + frames;
        ASSERT_TRUE(RunLoopUntil([&] { return Draw.Frames >= until; }, LoopLimitMs)) << Draw.Frames << " frames";
    }

    TPacedDraw Draw;
    TShownGlPanel Shown;
};

TEST_F(FrameStatistics, EveryFrameShownIsCountedTheCapturedOneToo)
{
    RunFrames(25);
    const TFrameStatistics& stats = Shown.Panel->FrameStatistics();
    EXPECT_EQ(stats.Frames, static_cast<std::uint64_t>(Draw.Frames));
    Shown.Panel->CaptureFrame();
    EXPECT_EQ(stats.Frames, static_cast<std::uint64_t>(Draw.Frames));
    RunFrames(10);
    EXPECT_EQ(Shown.Panel->FrameStatistics().Frames, static_cast<std::uint64_t>(Draw.Frames));
}

TEST_F(FrameStatistics, TimesAreTakenOnceAskedAndFollowTheFrames)
{
    Draw.Pause = std::chrono::milliseconds(20);
    RunFrames(5);
    const TFrameStatistics& stats = Shown.Panel->FrameStatistics();
    EXPECT_EQ(stats.LastFrameSeconds, 0.0) << "no frame was timed before the host asked";
    EXPECT_EQ(stats.FramesPerSecond, 0.0);

    // Frames of at least 20 ms: never faster than 50 a second. (A loaded
    // machine may make frames longer, never shorter: the bounds the other
    // way are generous.)
    RunFrames(30);
    EXPECT_GE(stats.LastFrameSeconds, 0.019);
    EXPECT_LT(stats.LastFrameSeconds, 1.0);
    EXPECT_LE(stats.FramesPerSecond, 1.0 / 0.019);
    EXPECT_GT(stats.FramesPerSecond, 1.0);

    // One frame of 100 ms among them: the last frame's duration is that
    // frame's, while the smoothed rate, which remembers the half second
    // before, stays well above the 10 a second that frame alone would give.
    Draw.PauseOnce = std::chrono::milliseconds(100);
    RunFrames(1);
    EXPECT_GE(stats.LastFrameSeconds, 0.1);
    EXPECT_GT(stats.FramesPerSecond, 1.0 / 0.1 * 1.3) << "last frame " << stats.LastFrameSeconds << " s";
    EXPECT_LE(stats.FramesPerSecond, 1.0 / 0.019);
}
}
