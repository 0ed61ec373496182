// A glDraw handler that raises on every frame: each exception reaches the
// application's handler, the loop goes on, and nothing accumulates.
#include "GlPanelFixture.h"
#include "LoopSupport.h"
#include "ProcessStats.h"
#include "XvfbServer.h"

#include "Forms.h"
#include "OpenGlPanel.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
auto* const Server = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment());

// Draws counts what was thrown and Errors what was reported, independently, so equal totals show
// that no exception was lost or reported twice.
class TFailingHost : public TObject {
public:
    void Draw(TObject*)
    {
        // Counted before the throw, so the first message reads "frame 1 failed" and the latest one
        // always carries the current value of Draws.
        ++Draws;
        throw Exception("frame " + std::to_string(Draws) + " failed");
    }
    void Error(TObject* sender, const Exception& error)
    {
        ++Errors;
        Sender = sender;
        LastMessage = error.Message();
    }

    long Draws = 0;
    long Errors = 0;
    TObject* Sender = nullptr;
    std::string LastMessage;
};

TEST(DrawException, EveryFrameReachesOnExceptionAndMemoryStaysFlat)
{
    ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
    TFailingHost host;
    // Set before the panel exists, so that even its first failing frame finds the handler in
    // place.
    Application->OnException = TExceptionEvent(&host, &TFailingHost::Error);
    TShownGlPanel shown = ShowGlPanelOnNewForm(TNotifyEvent(&host, &TFailingHost::Draw));
    TForm* form = shown.Form;
    TOpenGlPanel* panel = shown.Panel;
    panel->InitGl();
    ASSERT_NE(panel->RenderingContext(), nullptr) << "no GL context on " << TXvfbEnvironment::DisplayName();

    // Memory taken once during the first 2000 frames is left out of the measure. Over the 28000
    // that follow, the 1024 KiB limit allows about 37 bytes a frame: a steady loss of 40 would
    // come to 1120000 bytes and fail.
    constexpr long WarmUp = 2000;
    constexpr long Total = 30000;
    ASSERT_TRUE(RunLoopUntil([&] { return host.Draws >= WarmUp; }, 30000)) << "only " << host.Draws << " frames in 30 s";
    std::int64_t residentAfterWarmUp = ProcessStatusKiB(::getpid(), "VmRSS");
    ASSERT_TRUE(RunLoopUntil([&] { return host.Draws >= Total; }, 120000)) << "only " << host.Draws << " frames in 120 s";
    std::int64_t residentAtEnd = ProcessStatusKiB(::getpid(), "VmRSS");

    // Compared with the real count, not with Total, which the loop only has to reach.
    EXPECT_EQ(host.Errors, host.Draws) << "some exceptions did not reach OnException";
    // The sender is the application object, not the panel whose handler threw.
    EXPECT_EQ(host.Sender, Application);
    EXPECT_EQ(host.LastMessage, "frame " + std::to_string(host.Draws) + " failed");
    if (ResidentMemoryShowsLeaks()) {
        EXPECT_LT(residentAtEnd - residentAfterWarmUp, 1024)
            << "resident memory grew from " << residentAfterWarmUp << " KiB to " << residentAtEnd << " KiB over "
            << Total - WarmUp << " failing frames";
    }

    // Both handlers point into host, a local: this one is detached and the form with its panel
    // deleted while host still exists.
    Application->OnException = nullptr;
    delete form;
}
}
