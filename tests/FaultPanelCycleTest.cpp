// A thousand panels made, rendered and destroyed on one form: nothing they
// took (windows, files, memory, the idle slot) outlives them.
#include "GlPanelFixture.h"
#include "LoopSupport.h"
#include "ProcessStats.h"
#include "ShownForm.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "Forms.h"
#include "OpenGlPanel.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
auto* const Server = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment());

class TFrameRecorder : public TObject {
public:
    // Addresses are reused by the next panel, so what counts is whether a
    // frame comes from the panel alive right now.
    void Draw(TObject* sender)
    {
        ++Frames;
        if (sender != Living)
            ++FramesOfOtherPanels;
    }

    long Frames = 0;
    long FramesOfOtherPanels = 0;
    TObject* Living = nullptr;
};

struct TResourceCounts {
    int OpenFiles = 0;
    int Windows = 0;
    std::int64_t ResidentKiB = 0;
    std::int64_t HeapKiB = 0;
};

class PanelCycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
        FForm = new TForm(Application);
        FForm->SetBounds(100, 100, 400, 300);
        ASSERT_TRUE(ShowUntilViewable(*FForm));
        FWatch = std::make_unique<TClientWatch>(TXvfbEnvironment::DisplayName());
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
        TOpenGlPanel* panel = PlaceGlPanel(FForm, TNotifyEvent(&FRecorder, &TFrameRecorder::Draw));
        FRecorder.Living = panel;
        panel->InitGl();
        ASSERT_NE(panel->RenderingContext(), nullptr) << "no GL context for panel " << FCycles;
        long target = FRecorder.Frames + 3;
        ASSERT_TRUE(RunLoopUntil([&] { return FRecorder.Frames >= target; }, 5000))
            << "panel " << FCycles << " was not driven";

        delete panel;
        FRecorder.Living = nullptr;
        for (int turn = 0; turn < 3; ++turn)
            Application->HandleMessage(0);
        ++FCycles;
    }

    TResourceCounts Counts()
    {
        Application->ProcessMessages();
        return TResourceCounts { ProcessOpenFileCount(::getpid()), FWatch->CountWindows(),
            ProcessStatusKiB(::getpid(), "VmRSS"), HeapInUseKiB() };
    }

    TForm* FForm = nullptr;
    std::unique_ptr<TClientWatch> FWatch;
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

    EXPECT_EQ(FRecorder.FramesOfOtherPanels, 0) << "the loop called destroyed panels";
    EXPECT_EQ(atEnd.Windows, before.Windows) << "windows left on the server";
    EXPECT_EQ(atEnd.OpenFiles, afterWarmUp.OpenFiles) << "file descriptors left open";
    // Resident memory is no measure here: the driver's shader compiler maps
    // code memory for every new context and keeps some of it. What the
    // panels and the backend allocate shows in the heap.
    if (ResidentMemoryShowsLeaks()) {
        EXPECT_LT(atEnd.HeapKiB - afterWarmUp.HeapKiB, 256)
            << "heap in use grew from " << afterWarmUp.HeapKiB << " KiB to " << atEnd.HeapKiB << " KiB over "
            << Total - WarmUp << " panels (resident: " << afterWarmUp.ResidentKiB << " KiB to " << atEnd.ResidentKiB
            << " KiB)";
    }
}
}
