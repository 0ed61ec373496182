// The panel's frame statistics on Mesa: every frame shown is counted, and
// once a host has asked, the last frame's duration and the smoothed rate
// follow what the frames took.
#include "GlPanelFixture.h"
#include "LoopSupport.h"
#include "XInspect.h"

#include "Forms.h"
#include "OpenGlPanel.h"

#include <chrono>
#include <thread>

namespace {
constexpr int LoopLimitMs = 10000;

class TPacedDraw : public TObject {
public:
    int Frames = 0;
    std::chrono::milliseconds Pause { 0 };
    void Draw(TObject*)
    {
        ++Frames;
        std::this_thread::sleep_for(Pause);
    }
};

class FrameStatistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DisplayAvailable());
        Shown = ShowGlPanelOnNewForm(TNotifyEvent(&Draw, &TPacedDraw::Draw));
        ASSERT_TRUE(RunLoopUntil([&] { return WindowScreenGeometry(XWindowOf(Shown.Form->Handle())).Viewable; }, LoopLimitMs));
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

    // Frames of at least 20 ms: never faster than 50 a second, and on a
    // loaded machine not slower than the generous bound.
    RunFrames(30);
    EXPECT_GE(stats.LastFrameSeconds, 0.019);
    EXPECT_LT(stats.LastFrameSeconds, 0.5);
    EXPECT_LE(stats.FramesPerSecond, 1.0 / 0.019);
    EXPECT_GT(stats.FramesPerSecond, 2.0);

    // Quicker frames: within a second the smoothed rate has left the slow one behind.
    double slowRate = stats.FramesPerSecond;
    Draw.Pause = std::chrono::milliseconds(2);
    RunLoopFor(1000);
    EXPECT_LT(stats.LastFrameSeconds, 0.019) << "a 2 ms frame took as long as a 20 ms one";
    EXPECT_GT(stats.FramesPerSecond, slowRate * 1.5) << "slow rate " << slowRate;
}
}
