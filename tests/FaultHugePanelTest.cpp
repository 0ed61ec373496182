// A panel larger than its GL context can draw (from a layout, or a form
// another client made huge): its window is held to the context's limit,
// which it says once, and it renders; the control keeps the size it was given.
#include <gtest/gtest.h>

#include "GlState.h"
#include "LoopSupport.h"
#include "StandardError.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "Forms.h"
#include "OpenGL.h"
#include "OpenGlPanel.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {
// GoogleTest takes ownership of the environment and sets it up before the first test runs, so
// nothing here deletes it.
auto* const Server = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment());

constexpr int LoopLimitMs = 20000;

// Bound to a panel's glDraw, so the count rises by one for each frame the panel asks its host to
// draw. The fixture keeps one counter for a whole test, which is why the tests compare against a
// target taken from the current count.
class TFrameCounter : public TObject {
public:
    void Draw(TObject*)
    {
        ++Frames;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    int Frames = 0;
};

TSize XWindowSize(HWND window)
{
    // The size is read over the inspection connection, so the widget layer's own pending requests
    // have to reach the server first; otherwise the old geometry could come back.
    SyncWidgetLayer();
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(InspectionDisplay(), XWindowOf(window), &root, &x, &y, &width, &height, &border, &depth);
    return TSize { static_cast<int>(width), static_cast<int>(height) };
}

// What the context says it can draw to, asked of it directly.
int ContextLimit()
{
    // The answer belongs to the context current on this thread, so InitGl must have succeeded
    // before this is called. The smallest of the three values counts: a viewport of 16384 by 16384
    // with a renderbuffer limit of 8192 gives 8192.
    std::array<GLint, 4> viewport {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport.data());
    return std::min({ viewport[0], viewport[1], GlInteger(GL_MAX_RENDERBUFFER_SIZE) });
}

class HugePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body but TearDown still runs, so Form may be null
        // there.
        ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(20, 20, 400, 300);
        Form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        // The idle event is cleared before the form goes, so that the application keeps no handler
        // of a panel that stood on it. The counter outlives the form, as glDraw holds its address.
        Application->OnIdle = nullptr;
        Form.reset();
    }

    std::unique_ptr<TForm> Form;
    TFrameCounter Counter;
};

TEST_F(HugePanel, ALayoutsHugePanelIsHeldToWhatTheContextDrawsAndRenders)
{
    // The cases are too large in both directions, in width alone and in height alone. The expected
    // message relies on a context limit of at least 64 and below 30000.
    struct TCase {
        int Width;
        int Height;
    };
    // The square first: the case the driver crashed on.
    for (TCase c : { TCase { 32767, 32767 }, TCase { 32767, 64 }, TCase { 48, 30000 } }) {
        SCOPED_TRACE(std::to_string(c.Width) + " by " + std::to_string(c.Height));
        auto* panel = new TOpenGlPanel(Form.get());
        panel->SetName("Huge");
        panel->SetParent(Form.get());
        panel->SetBounds(0, 0, c.Width, c.Height);
        panel->glDraw = TNotifyEvent(&Counter, &TFrameCounter::Draw);
        std::string said = StandardErrorOf([&] { panel->InitGl(); });
        ASSERT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();

        int limit = ContextLimit();
        ASSERT_GT(limit, 0);
        // Each side is cut on its own, without keeping the proportions: with a limit of 16384,
        // 32767 by 64 becomes 16384 by 64.
        TSize drawable { std::min(c.Width, limit), std::min(c.Height, limit) };
        EXPECT_EQ(panel->DrawableLimit(), limit);
        EXPECT_EQ(panel->Width(), c.Width) << "the control keeps the size it was given";
        EXPECT_EQ(panel->Height(), c.Height);
        EXPECT_EQ(XWindowSize(panel->Handle()), drawable);
        EXPECT_EQ(GlViewport(), (std::array<GLint, 4> { 0, 0, drawable.Width, drawable.Height }));
        EXPECT_EQ(said,
            "Panel 'Huge' is " + std::to_string(c.Width) + " by " + std::to_string(c.Height)
                + " pixels, more than its GL context can draw: it draws " + std::to_string(drawable.Width) + " by "
                + std::to_string(drawable.Height) + " of it\n");

        int target = Counter.Frames + 2;
        EXPECT_TRUE(RunLoopUntil([&] { return Counter.Frames >= target; }, LoopLimitMs));
        // A capture is the drawable's size (the square's would be a GiB: left out).
        if (static_cast<long>(drawable.Width) * drawable.Height <= 4L * 1024 * 1024) {
            // With a limit of 16384, the 16384 by 64 drawable has 1048576 pixels and is captured,
            // while the square has 268435456 and is passed over.
            TFrameImage frame = panel->CaptureFrame();
            EXPECT_EQ(frame.Width, drawable.Width);
            EXPECT_EQ(frame.Height, drawable.Height);
        }
        // Said once: another oversized bound, and InitGl again, say nothing more.
        said = StandardErrorOf([&] {
            // One pixel less is a real change of bounds, so the limit is applied afresh: 32767
            // becomes 32766 and is still cut, while 48 becomes 47 and the window must follow.
            panel->SetBounds(0, 0, c.Width - 1, c.Height);
            panel->InitGl();
        });
        EXPECT_EQ(said, "");
        EXPECT_EQ(XWindowSize(panel->Handle()), (TSize { std::min(c.Width - 1, limit), drawable.Height }));
        delete panel;
    }
}

TEST_F(HugePanel, AFormAnotherClientMakesHugeKeepsItsPanelDrawable)
{
    auto* panel = new TOpenGlPanel(Form.get());
    panel->SetName("Filling");
    panel->SetParent(Form.get());
    panel->SetAlign(TAlign::alClient);
    panel->glDraw = TNotifyEvent(&Counter, &TFrameCounter::Draw);
    panel->InitGl();
    ASSERT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();
    int limit = ContextLimit();
    EXPECT_TRUE(RunLoopUntil([&] { return Counter.Frames >= 2; }, LoopLimitMs));

    std::string said = StandardErrorOf([&] {
        // XSync returns once the server has handled the resize, but the form learns of it only
        // when the loop below runs.
        XResizeWindow(InspectionDisplay(), XWindowOf(Form->Handle()), 32767, 200);
        XSync(InspectionDisplay(), False);
        // The control's width is the sign that the form grew, since the control is not held to the
        // limit; its window is, so waiting for that to pass the limit would never end.
        EXPECT_TRUE(RunLoopUntil([&] { return panel->Width() > limit; }, LoopLimitMs)) << "the form never grew";
        int target = Counter.Frames + 2;
        EXPECT_TRUE(RunLoopUntil([&] { return Counter.Frames >= target; }, LoopLimitMs)) << "no frame after growing";
    });
    EXPECT_EQ(XWindowSize(panel->Handle()).Width, limit);
    EXPECT_NE(said.find("Panel 'Filling' is " + std::to_string(panel->Width()) + " by "), std::string::npos) << said;
}
}
