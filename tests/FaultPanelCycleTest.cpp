// A thousand panels made, rendered and destroyed on one form: nothing they
// took (windows, files, memory, the idle slot) outlives them.
#include "GlPanelFixture.h"
#include "GlState.h"
#include "LoopSupport.h"
#include "ProcessStats.h"
#include "ShownForm.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "Forms.h"
#include "OpenGL.h"
#include "OpenGlPanel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <iterator>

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

// A host that makes its panel ready in OnShow, as CubeDemo and the examples
// do, on a form hidden and shown again and again.
class TReadyOnShow : public TObject {
public:
    void Show(TObject*)
    {
        ++Shows;
        Panel->InitGl();
    }
    TOpenGlPanel* Panel = nullptr;
    int Shows = 0;
};

TEST_F(PanelCycle, HidesAndShowsOfAFormWhoseOnShowCallsInitGlKeepOneContext)
{
    constexpr int WarmUp = 10;
    constexpr int Total = 100;
    TOpenGlPanel* panel = PlaceGlPanel(FForm, TNotifyEvent(&FRecorder, &TFrameRecorder::Draw));
    FRecorder.Living = panel;
    TReadyOnShow ready;
    ready.Panel = panel;
    FForm->OnShow = TNotifyEvent(&ready, &TReadyOnShow::Show);
    FForm->Hide();
    FForm->Show();
    HGLRC context = panel->RenderingContext();
    ASSERT_NE(context, nullptr);
    TResourceCounts afterWarmUp;
    for (int cycle = 1; cycle <= Total && !HasFatalFailure(); ++cycle) {
        FForm->Hide();
        FForm->Show();
        FForm->Show(); // already shown: no OnShow
        long target = FRecorder.Frames + 2;
        ASSERT_TRUE(RunLoopUntil([&] { return FRecorder.Frames >= target; }, 5000)) << "not driven at cycle " << cycle;
        ASSERT_EQ(panel->RenderingContext(), context) << "an unchanged request got a new context at cycle " << cycle;
        if (cycle == WarmUp)
            afterWarmUp = Counts();
    }
    TResourceCounts atEnd = Counts();

    EXPECT_EQ(ready.Shows, Total + 1) << "OnShow must come once each time the form becomes visible";
    EXPECT_EQ(atEnd.OpenFiles, afterWarmUp.OpenFiles) << "file descriptors left open";
    if (ResidentMemoryShowsLeaks()) {
        // A context leaked a show would cost megabytes each.
        EXPECT_LT(atEnd.ResidentKiB - afterWarmUp.ResidentKiB, 2048)
            << "resident memory grew from " << afterWarmUp.ResidentKiB << " KiB to " << atEnd.ResidentKiB << " KiB over "
            << Total - WarmUp << " shows";
        EXPECT_LT(atEnd.HeapKiB - afterWarmUp.HeapKiB, 256)
            << "heap in use grew from " << afterWarmUp.HeapKiB << " KiB to " << atEnd.HeapKiB << " KiB";
    }
    FForm->OnShow = nullptr;
    delete panel;
}

// Each InitGl asks for something else: the old context goes before the new
// one comes (a new window where the pixel format changes), so the panel owns
// one context, and what it has is what was asked last.
TEST_F(PanelCycle, InitGlWithAnotherRequestReleasesTheContextBeforeMakingTheNext)
{
    struct TRequest {
        int DepthBits;
        int Major;
        int Minor;
    };
    constexpr TRequest Requests[] = { { 16, 0, 0 }, { 24, 0, 0 }, { 24, 3, 0 }, { 24, 0, 0 } };
    constexpr int WarmUp = 8;
    constexpr int Total = 40;
    TOpenGlPanel* panel = PlaceGlPanel(FForm, TNotifyEvent(&FRecorder, &TFrameRecorder::Draw));
    FRecorder.Living = panel;
    TResourceCounts afterWarmUp;
    int windowsWithOnePanel = 0;
    for (int cycle = 1; cycle <= Total && !HasFatalFailure(); ++cycle) {
        const TRequest& request = Requests[cycle % std::size(Requests)];
        panel->DepthBits = request.DepthBits;
        panel->GlMajorVersion = request.Major;
        panel->GlMinorVersion = request.Minor;
        panel->InitGl();
        ASSERT_NE(panel->RenderingContext(), nullptr) << "cycle " << cycle << ": " << panel->InitGlError();
        EXPECT_EQ(GlInteger(GL_DEPTH_BITS), request.DepthBits) << "cycle " << cycle;
        EXPECT_GE(GlInteger(GL_MAJOR_VERSION), request.Major) << "cycle " << cycle;
        long target = FRecorder.Frames + 2;
        ASSERT_TRUE(RunLoopUntil([&] { return FRecorder.Frames >= target; }, 5000)) << "not driven at cycle " << cycle;
        if (cycle == 1)
            windowsWithOnePanel = Counts().Windows;
        if (cycle == WarmUp)
            afterWarmUp = Counts();
    }
    TResourceCounts atEnd = Counts();
    EXPECT_EQ(atEnd.Windows, windowsWithOnePanel) << "windows of the panel's earlier formats left on the server";
    EXPECT_EQ(atEnd.OpenFiles, afterWarmUp.OpenFiles) << "file descriptors left open";
    if (ResidentMemoryShowsLeaks()) {
        EXPECT_LT(atEnd.HeapKiB - afterWarmUp.HeapKiB, 256)
            << "heap in use grew from " << afterWarmUp.HeapKiB << " KiB to " << atEnd.HeapKiB << " KiB over "
            << Total - WarmUp << " requests";
    }
    delete panel;
}
}
