// A thousand panels made, rendered and destroyed on one form: nothing they
// took (windows, files, memory, the idle slot) outlives them.
#include "FaultProcessStats.h"
#include "XserverClientWatch.h"
#include "XserverTestEnvironment.h"

#include "Forms.h"
#include "OpenGlPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
auto* const Server = ::testing::AddGlobalTestEnvironment(new TXserverTestEnvironment());

class TFrameRecorder : public TObject {
public:
    void Draw(TObject* sender)
    {
        ++Frames;
        if (Destroyed.count(sender))
            ++FramesOfDestroyedPanels;
    }

    long Frames = 0;
    long FramesOfDestroyedPanels = 0;
    std::set<TObject*> Destroyed;
};

struct TResourceCounts {
    int OpenFiles = 0;
    int Windows = 0;
    std::int64_t ResidentKiB = 0;
};

class PanelCycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TXserverTestEnvironment::DisplayName().empty());
        FForm = new TForm(Application);
        FForm->SetBounds(100, 100, 400, 300);
        FForm->Show();
        Application->ProcessMessages();
        FWatch = std::make_unique<TXserverClientWatch>(TXserverTestEnvironment::DisplayName());
    }
    void TearDown() override
    {
        FWatch.reset();
        delete FForm;
    }

    // One panel's whole life: made, initialised, a few frames, destroyed, then
    // some more turns of the loop, which must not reach it.
    void Cycle()
    {
        auto* panel = new TOpenGlPanel(FForm);
        panel->SetParent(FForm);
        panel->SetBounds(10, 10, 185, 201);
        panel->glDraw = TNotifyEvent(&FRecorder, &TFrameRecorder::Draw);
        panel->InitGl();
        ASSERT_NE(panel->RenderingContext(), nullptr) << "no GL context for panel " << FCycles;
        long target = FRecorder.Frames + 3;
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (FRecorder.Frames < target && std::chrono::steady_clock::now() < deadline)
            Application->HandleMessage(50);
        ASSERT_GE(FRecorder.Frames, target) << "panel " << FCycles << " was not driven";

        delete panel;
        FRecorder.Destroyed.insert(panel);
        for (int turn = 0; turn < 3; ++turn)
            Application->HandleMessage(0);
        ++FCycles;
    }

    TResourceCounts Counts()
    {
        Application->ProcessMessages();
        return TResourceCounts { ProcessOpenFileCount(::getpid()), FWatch->CountWindows(),
            ProcessStatusKiB(::getpid(), "VmRSS") };
    }

    TForm* FForm = nullptr;
    std::unique_ptr<TXserverClientWatch> FWatch;
    TFrameRecorder FRecorder;
    int FCycles = 0;
};

TEST_F(PanelCycle, ThousandPanelsLeaveNothingBehind)
{
    constexpr int WarmUp = 50;
    constexpr int Total = 1000;
    TResourceCounts before = Counts();
    while (FCycles < WarmUp && !HasFatalFailure())
        Cycle();
    ASSERT_FALSE(HasFatalFailure());
    TResourceCounts afterWarmUp = Counts();
    while (FCycles < Total && !HasFatalFailure())
        Cycle();
    ASSERT_FALSE(HasFatalFailure());
    TResourceCounts atEnd = Counts();

    EXPECT_EQ(FRecorder.FramesOfDestroyedPanels, 0) << "the loop called destroyed panels";
    EXPECT_EQ(atEnd.Windows, before.Windows) << "windows left on the server";
    EXPECT_EQ(atEnd.OpenFiles, afterWarmUp.OpenFiles) << "file descriptors left open";
    if (ResidentMemoryShowsLeaks()) {
        EXPECT_LT(atEnd.ResidentKiB - afterWarmUp.ResidentKiB, 2048)
            << "resident memory grew from " << afterWarmUp.ResidentKiB << " KiB to " << atEnd.ResidentKiB
            << " KiB over " << Total - WarmUp << " panels";
    }
}
}
