// CubeDemo's form rendering in this process on the Win32 backend, with the
// real OPENGL32: frames read back with glReadPixels (Wine does not show the
// GL frames of a child window on the screen), back faces hidden, W
// switching to outlines and back, an exception from glDraw reaching
// OnException while the frames go on, and the idle step running through a
// modal move or size loop.
#include <gtest/gtest.h>

#include "CubeFaces.h"
#include "LoopSupport.h"
#include "Win32Inspect.h"

#include "CubeUnit.h"
#include "OpenGL.h"

#include <cmath>
#include <numbers>

namespace {
constexpr int FrameLimitMs = 20000;

// Draws the demo's frame and keeps a copy of it before the swap.
class TFrameTap : public TObject {
public:
    explicit TFrameTap(TCubeForm* form)
        : FForm(form)
    {
    }
    void Draw(TObject* sender)
    {
        FForm->GlPanelDraw(sender);
        ++Frames;
        if (ThrowEvery && Frames % ThrowEvery == 0)
            throw Exception("frame " + std::to_string(Frames) + " failed");
        Last = GlBackBufferPixels(FForm->GlPanel->Width(), FForm->GlPanel->Height());
    }
    void Error(TObject*, const Exception& error)
    {
        ++Errors;
        LastMessage = error.Message();
    }
    // A modal loop like the system's, for up to 1 s or 10 frames; then the
    // application's Run ends.
    void ModalLoop(TObject*, std::uint16_t&, TShiftState)
    {
        SendMessageW(Window, WM_ENTERSIZEMOVE, 0, 0);
        long before = Frames;
        DWORD end = GetTickCount() + 1000;
        while (GetTickCount() < end && Frames < before + 10) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
        FramesInModalLoop = Frames - before;
        SendMessageW(Window, WM_EXITSIZEMOVE, 0, 0);
        Application->Terminate();
    }
    HWND Window = nullptr;
    long FramesInModalLoop = 0;

    TPixelBlock Last;
    long Frames = 0;
    long ThrowEvery = 0;
    long Errors = 0;
    std::string LastMessage;

private:
    TCubeForm* FForm;
};

class CubeForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        FForm = new TCubeForm(Application);
        FForm->HoldStill(Angles);
        FTap = std::make_unique<TFrameTap>(FForm);
        FForm->GlPanel->glDraw = TNotifyEvent(FTap.get(), &TFrameTap::Draw);
        FForm->Show();
        ASSERT_NE(FForm->GlPanel->RenderingContext(), nullptr) << "no WGL context";
        ASSERT_TRUE(RunFrames(3)) << "no frames within " << FrameLimitMs << " ms";
    }
    void TearDown() override
    {
        Application->OnException = nullptr;
        delete FForm;
    }

    ::testing::AssertionResult RunFrames(long count)
    {
        long until = FTap->Frames + count;
        return RunLoopUntil([&] { return FTap->Frames >= until; }, FrameLimitMs);
    }

    int Lit() const { return static_cast<int>(FTap->Last.Rgb.size()) - FTap->Last.Count(0x000000); }

    void PressW()
    {
        PostMessageW(FForm->Handle(), WM_KEYDOWN, 'W', 0);
        PostMessageW(FForm->Handle(), WM_KEYUP, 'W', 0);
        // The key, the repaint it asks for, then frames in the new mode.
        ASSERT_TRUE(RunFrames(5));
    }

    static constexpr TCubeAngles Angles { 30.0, 40.0 };
    TCubeForm* FForm = nullptr;
    std::unique_ptr<TFrameTap> FTap;
};
}

TEST_F(CubeForm, ShowsTheFacesTowardsTheViewerAndHidesTheOthers)
{
    const TPixelBlock& frame = FTap->Last;
    ASSERT_EQ(frame.Width, FForm->GlPanel->Width());
    for (const TFaceColour& face : CubeFaces) {
        SCOPED_TRACE(face.Name);
        double z = TurnedNormalZ(face.Normal, Angles.AboutX, Angles.AboutY);
        if (z > 0.2) {
            EXPECT_GT(frame.Count(face.Rgb), 200) << "a face turned towards the viewer is drawn";
        } else if (z < -0.2) {
            EXPECT_EQ(frame.Count(face.Rgb), 0) << "a face turned away is hidden by the depth test";
        }
    }
}

TEST_F(CubeForm, WTogglesOutlinesAndBack)
{
    int filled = Lit();
    ASSERT_GT(filled, 1000);
    PressW();
    EXPECT_TRUE(FForm->GlPanel->WireFrame);
    int outlined = Lit();
    EXPECT_LT(outlined, filled / 3) << "outlines light far fewer pixels than filled faces";
    EXPECT_GT(outlined, 100) << "the edges are drawn";
    PressW();
    EXPECT_FALSE(FForm->GlPanel->WireFrame);
    EXPECT_NEAR(Lit(), filled, filled / 20) << "filled again";
}

TEST_F(CubeForm, ExceptionInGlDrawReachesOnExceptionAndTheFramesGoOn)
{
    Application->OnException = TExceptionEvent(FTap.get(), &TFrameTap::Error);
    FTap->ThrowEvery = 2;
    ASSERT_TRUE(RunFrames(20));
    EXPECT_GE(FTap->Errors, 9);
    EXPECT_LE(FTap->Errors, 11);
    EXPECT_EQ(FTap->LastMessage.rfind("frame ", 0), 0u) << FTap->LastMessage;
}

// The system's modal loop while the user moves or sizes the window runs
// inside DispatchMessage, where the application's loop cannot turn; the
// panel goes on rendering all the same. A key handler's loop stands in for
// the system's between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE, inside the
// application's own Run.
TEST_F(CubeForm, FramesGoOnDuringAModalMoveOrSizeLoop)
{
    FForm->GlPanel->Onkeydown = TKeyEvent(FTap.get(), &TFrameTap::ModalLoop);
    FTap->Window = FForm->Handle();
    PostMessageW(FForm->Handle(), WM_KEYDOWN, 'M', 0);
    Application->ResetTerminated();
    Application->Run();
    Application->ResetTerminated();
    EXPECT_GE(FTap->FramesInModalLoop, 10) << "frames drawn in 1 s of the modal loop";
}
