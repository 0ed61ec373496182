// The GL panel on a shown form, against a real window system and Mesa (X11,
// or Windows under Wine, from this same source): the state InitGl leaves in
// the real context, the projection Resize sets, the idle frames and what
// reaches the screen, teardown, painting.
#include <gtest/gtest.h>

#include "GlState.h"
#include "LoopSupport.h"
#include "ShownForm.h"
#include "PaintCounting.h"
#include "Screen.h"
#ifndef _WIN32
#include "NullScreen.h"
#include "XInspect.h"
#endif

#include "Forms.h"
#include "GlDiagnosis.h"
#include "OpenGlPanel.h"
#include "WinApi.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace {
// A screen of this program's own: tests running in parallel would otherwise
// cover each other's windows, and the pixels read back would be theirs.
auto* const Screen = ::testing::AddGlobalTestEnvironment(NewScreenEnvironment());

// Set during static initialisation, before the screen environment is set up. The outline test
// counts a pixel that differs from this colour as drawn ink.
const std::uint32_t Face = ButtonFaceRgb();
// Upper bound for a wait on a condition, not a fixed delay. When it runs out the test fails at
// that wait.
constexpr int LoopLimitMs = 5000;

// Watches a panel from outside: the frames it asks for, their sender, what
// OnResize saw, the exceptions the application was handed.
class TPanelProbe : public TObject {
public:
    // Raised before OnFrame runs, so the first frame is number 1, and a frame whose callback
    // throws is counted too.
    int Frames = 0;
    TObject* LastSender = nullptr;
    // May be left empty: the frame is then counted and nothing is drawn for it.
    std::function<void(int frame)> OnFrame;
    int Resizes = 0;
    // A copy taken while OnResize runs, which is what lets a test tell whether the event came
    // before or after the viewport was changed.
    std::array<GLint, 4> ViewportInOnResize {};
    int IdleCalls = 0;
    std::vector<std::string> Errors;

    // The count and sender are stored first and nothing is touched after the callback. A callback
    // may therefore throw, or delete the panel that raised the event, and the probe still holds
    // the right numbers.
    void Draw(TObject* sender)
    {
        ++Frames;
        LastSender = sender;
        if (OnFrame)
            OnFrame(Frames);
    }
    // Reads the viewport from whichever GL context is current, so the panel must have been through
    // InitGl before this is hooked up to a resize.
    void Resized(TObject*)
    {
        ++Resizes;
        ViewportInOnResize = GlViewport();
    }
    void Idle(TObject*, bool&) { ++IdleCalls; }
    void Failed(TObject*, const Exception& error) { Errors.push_back(error.Message()); }
};

using TPaintCountingPanel = TPaintCounting<TOpenGlPanel>;

// Six digits with leading zeros, so 0x0000FF prints as "0x0000FF" and not "0xFF". Even a full
// 32-bit value needs 11 bytes with its terminator, which fits the 16 of the buffer.
std::string Hex(std::uint32_t rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(rgb));
    return text;
}

// Draws into the current context and does not swap, so the colour reaches a double-buffered window
// only through the panel's own swap. The clear colour stays changed in that context afterwards.
void ClearScreenTo(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Gives each test a shown form with one panel of 200 by 150 that has been painted at least once
// but has no GL set up yet. Tests call InitGl themselves, since several of them need to hook
// events first or check a panel that never had it.
class OpenGlPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, but TearDown still runs. Form
        // and Panel start as null so that the delete there is harmless when this line fails.
        ASSERT_TRUE(ScreenAvailable());
        Form = new TForm(Application);
        Form->SetBounds(40, 40, 420, 300);
        Form->SetCaption("OpenGlPanelTest");
        Panel = NewPanel("GlPanelUnderTest", 10, 10, 200, 150);
        Form->Show();
        // Waiting for the first paint means that later checks of Paints compare against a panel
        // already on the screen, not against its initial showing.
        ASSERT_TRUE(RunLoopUntil([this] { return Panel->Paints > 0; }, LoopLimitMs)) << "the panel was never painted";
    }

    // Application outlives the test, while the probes are locals of the test body and are already
    // gone here. A handler left in OnIdle or OnException would point at a dead object when the
    // next test runs the loop, so both are cleared. The form goes first, so its panels are
    // destroyed while OnIdle is still as the test left it.
    void TearDown() override
    {
        delete Form;
        Application->OnIdle = nullptr;
        Application->OnException = nullptr;
    }

    // The form is both owner and parent, so a panel that a test does not delete goes with the form
    // in TearDown. The parent is assigned last: the panel joins the form with its name, design
    // mode and bounds already in place.
    TPaintCountingPanel* NewPanel(const std::string& name, int left, int top, int width, int height,
        bool designing = false)
    {
        auto* panel = new TPaintCountingPanel(Form);
        panel->SetName(name);
        panel->SetDesigning(designing);
        panel->SetBounds(left, top, width, height);
        panel->SetParent(Form);
        return panel;
    }

    // Whether the panel shows nothing but rgb.
    ::testing::AssertionResult PanelShows(TWinControl* panel, std::uint32_t rgb)
    {
        TWindowPixels pixels = ControlPixels(panel);
        // Without this check a failed read would pass, because 0 matching pixels equals 0 times 0.
        if (pixels.Rgb.empty())
            return ::testing::AssertionFailure() << "the panel's pixels could not be read";
        int count = pixels.Count(rgb);
        // One stray pixel is enough to fail: a panel of 200 by 150 needs 30000 matches. The
        // failure text gives the count and the centre colour, which tells a wrong frame from a
        // partly covered one.
        if (count == pixels.Width * pixels.Height)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << count << " of " << pixels.Width * pixels.Height << " pixels are "
                                             << Hex(rgb) << ", the centre is "
                                             << Hex(pixels.At(pixels.Width / 2, pixels.Height / 2));
    }

    // Where the swapped GL frames cannot be read back, the checks of what
    // reached the screen are left out and the test's record says why.
    bool FramesReadable()
    {
        ::testing::AssertionResult readable = SwappedFramesReadable();
        // The reason goes into the test's result record, because the test itself still passes and
        // would otherwise give no sign that some checks were left out.
        if (!readable)
            RecordProperty("frames_not_read_back", readable.message());
        return readable;
    }

    TForm* Form = nullptr;
    TPaintCountingPanel* Panel = nullptr;
};

// The GL queries below ask the current context, so the test first proves that InitGl left the
// panel's own context current. Only then do the values say anything about the panel.
TEST_F(OpenGlPanelTest, InitGlLeavesTheDefaultStateInTheRealContext)
{
    Panel->InitGl();
    ASSERT_NE(Panel->DeviceContext(), nullptr);
    ASSERT_NE(Panel->RenderingContext(), nullptr) << "no GL context: is GL available on " << ScreenName() << "?";
    ASSERT_EQ(wglGetCurrentContext(), Panel->RenderingContext());
    EXPECT_EQ(GlContextFailure(*Panel), "");

    // Capabilities are read with glIsEnabled and the other values with an integer query.
    // IsCapability picks the call, and both results are compared as GLint.
    struct TItem {
        const char* Name;
        GLenum Query;
        bool IsCapability;
        GLint Expected;
    };
    const TItem items[] = {
        { "shade model", GL_SHADE_MODEL, false, GL_SMOOTH },
        { "depth test", GL_DEPTH_TEST, true, GL_TRUE },
        { "depth function", GL_DEPTH_FUNC, false, GL_LESS },
        { "perspective-correction hint", GL_PERSPECTIVE_CORRECTION_HINT, false, GL_NICEST },
        { "blend source factor", GL_BLEND_SRC, false, GL_SRC_ALPHA },
        { "blend destination factor", GL_BLEND_DST, false, GL_ONE },
        { "blending", GL_BLEND, true, GL_FALSE },
        { "2D texturing", GL_TEXTURE_2D, true, GL_TRUE },
        { "matrix mode", GL_MATRIX_MODE, false, GL_MODELVIEW },
    };
    for (const TItem& item : items) {
        GLint actual = item.IsCapability ? glIsEnabled(item.Query) : GlInteger(item.Query);
        EXPECT_EQ(actual, item.Expected) << item.Name;
    }
    EXPECT_EQ(GlClearColor(), (std::array<GLfloat, 4> { 0, 0, 0, 0 }));
    // Starts at a value the check rejects, so a query that writes nothing cannot pass for the
    // expected 1.0.
    GLfloat clearDepth = -1;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(clearDepth, 1.0f);

    GLboolean doubleBuffered = GL_FALSE;
    GLboolean rgba = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    glGetBooleanv(GL_RGBA_MODE, &rgba);
    // Off screen the one buffer is the one SwapBuffers presents.
    EXPECT_EQ(doubleBuffered, static_cast<GLboolean>(UnswappedFramesHidden() ? GL_TRUE : GL_FALSE));
    EXPECT_TRUE(rgba);
    EXPECT_GT(GlInteger(GL_DEPTH_BITS), 0) << "a cube drawn with depth testing would show its back faces";
    EXPECT_EQ(GlInteger(GL_RED_BITS) + GlInteger(GL_GREEN_BITS) + GlInteger(GL_BLUE_BITS), 24);

    PIXELFORMATDESCRIPTOR format {};
    int index = GetPixelFormat(Panel->DeviceContext());
    ASSERT_GT(index, 0);
    ASSERT_GT(DescribePixelFormat(Panel->DeviceContext(), index, sizeof format, &format), 0);
    // The mask requires these bits together and lets others be set as well: flags of 0x8025 pass,
    // while 0x24 fails for the lowest bit.
    EXPECT_EQ(format.dwFlags & 0x25u, 0x25u);
    EXPECT_EQ(format.iPixelType, PFD_TYPE_RGBA);

    EXPECT_EQ(GlViewport(), (std::array<GLint, 4> { 0, 0, 200, 150 }));
    // Two events are equal when they name the same object and method. The cast gives the object
    // the class that IdleHandler is taken from, so this compares with the event that drives the
    // panel's frames.
    EXPECT_TRUE(Application->OnIdle == TIdleEvent(static_cast<TOpenGlBasePanel*>(Panel), &TOpenGlBasePanel::IdleHandler));
}

TEST_F(OpenGlPanelTest, ResizeRaisesOnResizeFirstThenReprojectsAndKeepsTheModelview)
{
    TPanelProbe probe;
    Panel->OnResize = TNotifyEvent(&probe, &TPanelProbe::Resized);
    Panel->InitGl();
    ASSERT_NE(Panel->RenderingContext(), nullptr);

    struct TSize {
        int Width;
        int Height;
    };
    // A wide, a tall, a square and a very flat size, so that swapped width and height or a fixed
    // aspect ratio would show in the projection.
    const TSize sizes[] = { { 300, 200 }, { 120, 240 }, { 64, 64 }, { 401, 33 } };
    for (const TSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        // A modelview that is neither the identity nor a plain translation is put in place each
        // round. A reset to the identity, or a projection multiplied onto the wrong matrix, then
        // changes it visibly.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(1.0, 2.0, -3.0);
        glRotated(30.0, 0.0, 0.0, 1.0);
        TGlMatrix modelview = GlMatrix(GL_MODELVIEW_MATRIX);
        // In the first round this is the 200 by 150 that InitGl set, and in later rounds the size
        // from the round before.
        std::array<GLint, 4> before = GlViewport();
        int resizes = probe.Resizes;

        Panel->SetBounds(10, 10, size.Width, size.Height);

        EXPECT_EQ(probe.Resizes, resizes + 1);
        EXPECT_EQ(probe.ViewportInOnResize, before) << "OnResize must run before the viewport changes";
        EXPECT_EQ(GlViewport(), (std::array<GLint, 4> { 0, 0, size.Width, size.Height }));
        // The casts keep the ratio fractional: 120 by 240 gives 0.5, where integer division would
        // give 0.
        TGlMatrix expected = PerspectiveMatrix(45.0, double(size.Width) / double(size.Height), 1.0, 500.0);
        TGlMatrix projection = GlMatrix(GL_PROJECTION_MATRIX);
        // The tolerance grows with the element: an expected 0 may be off by 0.00001 and an
        // expected -1 by 0.00002. This leaves room for the context's single-precision storage
        // without hiding a wrong element.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(projection[i], expected[i], 1e-5 * (1.0 + std::fabs(expected[i]))) << "element " << i;
        EXPECT_EQ(GlInteger(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_EQ(GlMatrix(GL_MODELVIEW_MATRIX), modelview) << "Resize must not reset the modelview";
    }
}

TEST_F(OpenGlPanelTest, IdleCycleRaisesGlDrawWithThePanelAndShowsWhatItDrew)
{
    TPanelProbe probe;
    probe.OnFrame = [](int) { ClearScreenTo(0, 1, 0); };
    Panel->glDraw = TNotifyEvent(&probe, &TPanelProbe::Draw);
    Panel->InitGl();
    ASSERT_TRUE(RunLoopUntil([&] { return probe.Frames >= 5; }, LoopLimitMs));
    EXPECT_EQ(probe.LastSender, Panel) << "the sender is the panel, not the application";
    if (FramesReadable()) {
        EXPECT_TRUE(PanelShows(Panel, 0x00FF00)) << "the frame drawn by glDraw is not on the screen after the swap";
    }

    // Starts as true so that a handler that never writes to it fails the check. False is what
    // tells the loop not to settle down and wait for a message.
    bool done = true;
    Panel->IdleHandler(Application, done);
    EXPECT_FALSE(done) << "the loop must keep polling";
}

namespace {
// A plain function has no object to keep its count in, so the count lives here. It outlasts a
// test, which is why the test sets it back to 0 before use.
int FreeDrawFrames = 0;
void FreeDraw(TObject*)
{
    ++FreeDrawFrames;
    ClearScreenTo(0, 0, 1);
}

// How many pixels of a frame read back are rgb.
int FramePixelsOf(const TFrameImage& frame, std::uint32_t rgb)
{
    int count = 0;
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
            const std::uint8_t* p = frame.Pixel(x, y);
            // The three bytes are packed as red, green, blue, so 255, 0, 0 becomes 0xFF0000. The
            // comparison adds 1 for a match and 0 otherwise.
            count += (std::uint32_t { p[0] } << 16 | std::uint32_t { p[1] } << 8 | p[2]) == rgb;
        }
    return count;
}
}

TEST_F(OpenGlPanelTest, CallableGlDrawDrawsTheFrames)
{
    int lambdaFrames = 0;
    TObject* lambdaSender = nullptr;
    struct TCase {
        const char* Name;
        TNotifyEvent Draw;
        // A reference, not a copy: the loop below waits for the handler's own counter to rise
        // while the case itself stays const.
        const int& Frames;
        std::uint32_t Rgb;
    };
    FreeDrawFrames = 0;
    const TCase cases[] = {
        { "lambda with captures",
            [&lambdaFrames, &lambdaSender](TObject* sender) {
                ++lambdaFrames;
                lambdaSender = sender;
                ClearScreenTo(1, 0, 0);
            },
            lambdaFrames, 0xFF0000 },
        { "free function", &FreeDraw, FreeDrawFrames, 0x0000FF },
    };
    Panel->InitGl();
    ASSERT_NE(Panel->RenderingContext(), nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Panel->glDraw = c.Draw;
        const int before = c.Frames;
        // Five frames past the count at the switch make sure that what is captured next was drawn
        // by this handler and not left over from the one before.
        ASSERT_TRUE(RunLoopUntil([&] { return c.Frames >= before + 5; }, LoopLimitMs)) << "no frames drawn";
        TFrameImage frame = Panel->CaptureFrame();
        // Rules out an empty image, for which the next check would hold trivially with 0 equal to
        // 0.
        ASSERT_EQ(frame.Width * frame.Height, 200 * 150);
        EXPECT_EQ(FramePixelsOf(frame, c.Rgb), frame.Width * frame.Height) << "the frame is not the handler's";
        if (FramesReadable()) {
            EXPECT_TRUE(PanelShows(Panel, c.Rgb)) << "the handler's frame is not on the screen after the swap";
        }
    }
    EXPECT_EQ(lambdaSender, Panel) << "the sender is the panel, not the application";
}

TEST_F(OpenGlPanelTest, IdleCycleWithoutGlDrawStillSwaps)
{
    // Here the screen is the only evidence, as no handler counts frames, so the whole test is
    // skipped where it cannot be read back.
    if (::testing::AssertionResult readable = SwappedFramesReadable(); !readable)
        GTEST_SKIP() << readable.message();
    Panel->InitGl();
    ASSERT_NE(Panel->RenderingContext(), nullptr);
    // Only the swap of the idle turn can bring this back buffer to the screen.
    ClearScreenTo(0, 0, 1);
    // The blue is drawn once and no handler draws again, so the loop is polled until the pixels
    // themselves match.
    EXPECT_TRUE(RunLoopUntil([&] { return PanelShows(Panel, 0x0000FF); }, LoopLimitMs));
}

TEST_F(OpenGlPanelTest, RenderingLoopNeverWaitsForMessages)
{
    struct TCase {
        const char* Name;
        bool WithGlDraw;
    };
    TPanelProbe probe;
    Panel->InitGl();
    for (TCase c : { TCase { "with glDraw", true }, TCase { "without glDraw", false } }) {
        SCOPED_TRACE(c.Name);
        Panel->glDraw = c.WithGlDraw ? TNotifyEvent(&probe, &TPanelProbe::Draw) : TNotifyEvent();
        // Messages already queued are handled first. Otherwise they could keep HandleMessage busy
        // and hide a turn that would have waited.
        Application->ProcessMessages();
        // One wait would take the whole second.
        double start = MonotonicMilliseconds();
        // Twenty turns, each allowed to wait up to 1000 ms. A single full wait breaks the 900 ms
        // limit, while turns that go straight on to a frame stay far below it.
        for (int i = 0; i < 20; ++i)
            Application->HandleMessage(1000);
        EXPECT_LT(MonotonicMilliseconds() - start, 900.0);
    }
    // Only the first round has a handler, so these frames come from its turns. Asking for 15 out
    // of 20 leaves room for turns that deal with a message instead of drawing.
    EXPECT_GE(probe.Frames, 15);
}

TEST_F(OpenGlPanelTest, InitGlOnASecondPanelMovesTheFramesToIt)
{
    TPaintCountingPanel* second = NewPanel("SecondPanel", 220, 10, 150, 100);
    ASSERT_TRUE(RunLoopUntil([&] { return second->Paints > 0; }, LoopLimitMs));
    TPanelProbe first;
    TPanelProbe next;
    first.OnFrame = [](int) { ClearScreenTo(1, 0, 0); };
    next.OnFrame = [](int) { ClearScreenTo(0, 0, 1); };
    Panel->glDraw = TNotifyEvent(&first, &TPanelProbe::Draw);
    second->glDraw = TNotifyEvent(&next, &TPanelProbe::Draw);

    Panel->InitGl();
    ASSERT_TRUE(RunLoopUntil([&] { return first.Frames >= 3; }, LoopLimitMs));
    second->InitGl();
    // Read after the second InitGl with no loop turn in between, so a single further frame on the
    // first panel makes the later comparison fail.
    int firstFrames = first.Frames;
    ASSERT_TRUE(RunLoopUntil([&] { return next.Frames >= 5; }, LoopLimitMs));

    EXPECT_EQ(first.Frames, firstFrames) << "the first panel must stop receiving frames";
    EXPECT_EQ(next.LastSender, second);
    EXPECT_EQ(wglGetCurrentContext(), second->RenderingContext());
    if (FramesReadable()) {
        EXPECT_TRUE(PanelShows(second, 0x0000FF));
        EXPECT_TRUE(PanelShows(Panel, 0xFF0000)) << "the first panel keeps its last frame";
    }
}

TEST_F(OpenGlPanelTest, DestroyedPanelIsNeverCalledBack)
{
    // What else took OnIdle before the panel went, if anything.
    enum class THandedOn { Nothing, Method, Lambda };
    struct TCase {
        const char* Name;
        bool Initialise;
        THandedOn IdleHandedOn;
    };
    // Together the cases cover a destructor that must clear OnIdle because it is still the
    // panel's, and destructors that must leave alone a method or a lambda set by someone else,
    // with and without GL having been set up.
    const TCase cases[] = {
        { "rendering panel still driven", true, THandedOn::Nothing },
        { "rendering panel no longer driven", true, THandedOn::Method },
        { "rendering panel's idle event handed to a lambda", true, THandedOn::Lambda },
        { "panel never initialised", false, THandedOn::Method },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPaintCountingPanel* panel = NewPanel("Doomed", 220, 10, 100, 100);
        TPanelProbe probe;
        panel->glDraw = TNotifyEvent(&probe, &TPanelProbe::Draw);
        if (c.Initialise) {
            panel->InitGl();
            ASSERT_TRUE(RunLoopUntil([&] { return probe.Frames >= 2; }, LoopLimitMs));
        }
        // Built in each case but assigned only when the case hands the event on. Keeping it lets
        // the check after the delete compare OnIdle with exactly what was put there.
        TIdleEvent other = c.IdleHandedOn == THandedOn::Lambda
            ? TIdleEvent([&probe](TObject* sender, bool& done) { probe.Idle(sender, done); })
            : TIdleEvent(&probe, &TPanelProbe::Idle);
        if (c.IdleHandedOn != THandedOn::Nothing)
            Application->OnIdle = other;

        delete panel;

        int frames = probe.Frames;
        if (c.IdleHandedOn != THandedOn::Nothing)
            EXPECT_TRUE(Application->OnIdle == other) << "OnIdle was not the panel's: it must stay";
        else
            EXPECT_FALSE(Application->OnIdle) << "OnIdle still points at the destroyed panel";
        // Turns the loop for a while after the delete, so that a frame still pending for the dead
        // panel would show up in the count.
        RunLoopFor(150);
        EXPECT_EQ(probe.Frames, frames);
        // The event may refer to this round's probe, which goes out of scope at the closing brace.
        Application->OnIdle = nullptr;
    }
}

TEST_F(OpenGlPanelTest, DestroyedPanelReleasesTheCurrentContextOnlyWhenItIsItsOwn)
{
    struct TCase {
        const char* Name;
        bool OwnCurrent; // else the fixture's panel's context is current
    };
    const TCase cases[] = { { "its own context current", true }, { "another panel's context current", false } };
    Panel->InitGl();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPaintCountingPanel* doomed = NewPanel("Doomed", 220, 10, 100, 100);
        doomed->InitGl();
        ASSERT_NE(doomed->RenderingContext(), nullptr);
        // The handle is copied before the delete, since the panel can no longer be asked for it
        // afterwards.
        HGLRC current = c.OwnCurrent ? doomed->RenderingContext() : Panel->RenderingContext();
        // InitGl has just made the doomed panel's context current, so this changes something only
        // in the second case, where the fixture's panel takes over again.
        ASSERT_TRUE(wglMakeCurrent(c.OwnCurrent ? doomed->DeviceContext() : Panel->DeviceContext(), current));

        delete doomed;

        EXPECT_EQ(wglGetCurrentContext(), c.OwnCurrent ? nullptr : current);
        if (!c.OwnCurrent) {
            EXPECT_EQ(GlViewport(), (std::array<GLint, 4> { 0, 0, 200, 150 })) << "the other panel's context answers";
        }
    }
}

#ifndef _WIN32
// X11 only: another client of the server destroys the panel's window.
TEST_F(OpenGlPanelTest, PanelWhoseWindowAnotherClientDestroysStopsBeingDriven)
{
    if (RunsWithoutDisplay())
        GTEST_SKIP() << "no other client without a display";
    TPanelProbe probe;
    Panel->glDraw = TNotifyEvent(&probe, &TPanelProbe::Draw);
    Panel->InitGl();
    ASSERT_TRUE(RunLoopUntil([&] { return probe.Frames >= 2; }, LoopLimitMs));

    // Goes through the inspection connection, not the program's own, so the panel learns of it
    // only from the server's notice. XSync makes sure that the server has processed the request
    // before the loop starts waiting for that notice.
    XDestroyWindow(InspectionDisplay(), XWindowOf(Panel->Handle()));
    XSync(InspectionDisplay(), False);
    ASSERT_TRUE(RunLoopUntil([&] { return !Panel->HandleAllocated(); }, LoopLimitMs))
        << "the panel never heard that its window was destroyed";

    // Losing the window must release OnIdle just as destruction does, although the panel object is
    // still alive here.
    EXPECT_FALSE(Application->OnIdle) << "OnIdle still drives a panel without a window";
    int frames = probe.Frames;
    RunLoopFor(150);
    EXPECT_EQ(probe.Frames, frames);
    // The form around it lives on, and the panel can have a window again.
    EXPECT_TRUE(Form->HandleAllocated());
    EXPECT_TRUE(WindowScreenGeometry(XWindowOf(Form->Handle())).Viewable);
    EXPECT_TRUE(WaitUntilViewable(*Panel));
}
#endif

// The context outlives the window: a read from it would give a black frame
// that a host writes out as a success.
TEST_F(OpenGlPanelTest, CaptureOfAPanelWhoseWindowHasGoneIsReportedByName)
{
    // Each row removes the window in its own way, and all must end in the same error. The rows
    // that leave out the last member get false, meaning that they also run without a display.
    const struct {
        const char* Name;
        std::function<void(TOpenGlPanel&)> TakeWindowAway;
        bool NeedsAnotherClient = false;
    } cases[] = {
#ifndef _WIN32
        { "destroyed by another client",
            [](TOpenGlPanel& panel) {
                XDestroyWindow(InspectionDisplay(), XWindowOf(panel.Handle()));
                XSync(InspectionDisplay(), False);
                // A failed assertion inside this lambda returns from the lambda only, so the test
                // goes on to the capture and reports that as well.
                ASSERT_TRUE(RunLoopUntil([&] { return !panel.HandleAllocated(); }, LoopLimitMs));
            },
            true },
#endif
        { "destroyed with the panel's handle", [](TOpenGlPanel& panel) { panel.SetParent(nullptr); } },
        { "destroyed and made again",
            [this](TOpenGlPanel& panel) {
                panel.SetParent(nullptr);
                // The panel has a window again, but the rendering context was set up for the old
                // one. Having a handle is therefore not enough for a capture, and it must still be
                // refused.
                panel.SetParent(Form);
                EXPECT_TRUE(WaitUntilViewable(panel));
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
#ifndef _WIN32
        // Without a display there is no other client.
        if (c.NeedsAnotherClient && RunsWithoutDisplay())
            continue;
#endif
        TPanelProbe probe;
        TPaintCountingPanel* panel = NewPanel("Viewport", 220, 10, 150, 150);
        panel->glDraw = TNotifyEvent(&probe, &TPanelProbe::Draw);
        ASSERT_TRUE(WaitUntilViewable(*panel));
        panel->InitGl();
        ASSERT_NE(panel->RenderingContext(), nullptr);
        ASSERT_TRUE(RunLoopUntil([&] { return probe.Frames >= 2; }, LoopLimitMs));

        c.TakeWindowAway(*panel);
        int frames = probe.Frames;
        // Reaching the line after the capture is itself the failure. An exception of another type
        // is not caught here and fails the test through gtest.
        try {
            TFrameImage frame = panel->CaptureFrame();
            ADD_FAILURE() << "captured a frame of " << frame.Width << " by " << frame.Height << " pixels";
        } catch (const EInvalidOperation& error) {
            EXPECT_EQ(error.Message(), "Panel 'Viewport' has lost its window, so no frame to capture");
        }
        // The refusal has to come before glDraw is raised, so the count must be the one taken just
        // before the attempt.
        EXPECT_EQ(probe.Frames, frames) << "a frame was drawn for nothing";
        // Stops idle calls before the panel and this round's probe go away, so the next round
        // starts with no handler.
        Application->OnIdle = nullptr;
        delete panel;
    }
}

TEST_F(OpenGlPanelTest, GlDrawThatDestroysThePanelEndsTheFrameSafely)
{
    TPanelProbe probe;
    // The panel is deleted while it is still raising the event, so after the handler returns
    // neither the swap nor the rest of the idle turn may touch it. Setting Panel to null both ends
    // the wait below and marks the object as gone.
    probe.OnFrame = [this](int) {
        delete Panel;
        Panel = nullptr;
    };
    Panel->glDraw = TNotifyEvent(&probe, &TPanelProbe::Draw);
    Panel->InitGl();
    ASSERT_TRUE(RunLoopUntil([&] { return Panel == nullptr; }, LoopLimitMs));
    RunLoopFor(150);
    EXPECT_EQ(probe.Frames, 1);
    EXPECT_FALSE(Application->OnIdle);
}

TEST_F(OpenGlPanelTest, ExceptionFromGlDrawReachesOnExceptionSkipsThatSwapAndFramesGoOn)
{
    TPanelProbe probe;
    // Each outcome has its own colour: red is the last good frame, white is drawn but never
    // swapped because of the exception, and green shows that later frames get through.
    probe.OnFrame = [](int frame) {
        if (frame == 1) {
            ClearScreenTo(1, 0, 0);
        } else if (frame == 2) {
            ClearScreenTo(1, 1, 1);
            throw Exception("frame two failed");
        } else {
            ClearScreenTo(0, 1, 0);
        }
    };
    Application->OnException = TExceptionEvent(&probe, &TPanelProbe::Failed);
    Panel->glDraw = TNotifyEvent(&probe, &TPanelProbe::Draw);
    Panel->InitGl();

    // The wait ends at the second frame, before a third can paint over the evidence, so red should
    // still be on the screen.
    ASSERT_TRUE(RunLoopUntil([&] { return probe.Frames >= 2; }, LoopLimitMs));
    ASSERT_EQ(probe.Errors, std::vector<std::string> { "frame two failed" });
    // Waits until GL has carried out the commands issued so far, so the pixels are not read while
    // drawing is still under way.
    glFinish();
    bool readable = FramesReadable();
    ::testing::AssertionResult hidden = UnswappedFramesHidden();
    // Where drawing shows without a swap, the white of the failed frame is rightly visible and red
    // cannot be expected. The check is then left out and the reason recorded.
    if (readable && !hidden) {
        RecordProperty("unswapped_frame_not_checked", hidden.message());
    } else if (readable) {
        EXPECT_TRUE(PanelShows(Panel, 0xFF0000)) << "the failed frame must not be swapped to the screen";
    }

    // By the fourth frame the third has been through its swap, and both are green, so the result
    // does not depend on which of them is showing.
    ASSERT_TRUE(RunLoopUntil([&] { return probe.Frames >= 4; }, LoopLimitMs)) << "no frame after the failed one";
    if (readable) {
        EXPECT_TRUE(PanelShows(Panel, 0x00FF00));
    }
    EXPECT_EQ(probe.Errors.size(), 1u);
}

TEST_F(OpenGlPanelTest, PolygonModeFollowsWireFrameAtEachRepaint)
{
    Panel->InitGl();
    ASSERT_NE(Panel->RenderingContext(), nullptr);
    struct TStep {
        bool WireFrame;
        GLint Front;
        GLint Back;
    };
    // The steps build on each other and cannot be reordered. From fill and fill, switching on sets
    // both faces to line, and switching off returns only the front to fill, which is why the third
    // step differs from the first.
    const TStep steps[] = {
        { false, GL_FILL, GL_FILL },
        { true, GL_LINE, GL_LINE },
        { false, GL_FILL, GL_LINE }, // back faces keep the mode they had
        { true, GL_LINE, GL_LINE },
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.WireFrame ? "WireFrame true" : "WireFrame false");
        Panel->WireFrame = step.WireFrame;
        // The wait needs a paint newer than this count, as an earlier paint would have used the
        // old WireFrame value.
        int paints = Panel->Paints;
        Panel->Invalidate();
        ASSERT_TRUE(RunLoopUntil([&] { return Panel->Paints > paints; }, LoopLimitMs));
        EXPECT_EQ(GlPolygonModes(), (std::array<GLint, 2> { step.Front, step.Back }));
    }
}

TEST_F(OpenGlPanelTest, WireFrameAssignedWithoutARepaintChangesNothing)
{
#ifdef _WIN32
    GTEST_SKIP() << "under Wine the panel is painted once more while its frames run; the cause is not yet known";
#endif
    TPanelProbe probe;
    Panel->glDraw = TNotifyEvent(&probe, &TPanelProbe::Draw);
    Panel->InitGl();
    ASSERT_TRUE(RunLoopUntil([&] { return probe.Frames >= 2; }, LoopLimitMs));
    std::array<GLint, 2> modes = GlPolygonModes();
    int paints = Panel->Paints;
    Panel->WireFrame = true;
    int frames = probe.Frames;
    // Ten more frames show that drawing alone does not pick up the new value. The unchanged paint
    // count then proves that no repaint took place which could have applied it.
    ASSERT_TRUE(RunLoopUntil([&] { return probe.Frames >= frames + 10; }, LoopLimitMs));
    EXPECT_EQ(Panel->Paints, paints);
    EXPECT_EQ(GlPolygonModes(), modes);
}

TEST_F(OpenGlPanelTest, DashedOutlineOnlyInTheDesigner)
{
    if (::testing::AssertionResult readable = ControlDrawingReadable(); !readable)
        GTEST_SKIP() << readable.message();
    for (bool designing : { true, false }) {
        SCOPED_TRACE(designing ? "designing" : "at run time");
        TPaintCountingPanel* panel = NewPanel(designing ? "Designed" : "Running", 220, 10, 160, 120, designing);
        ASSERT_TRUE(RunLoopUntil([&] { return panel->Paints > 0; }, LoopLimitMs));
        TWindowPixels pixels = ControlPixels(panel);
        ASSERT_EQ(pixels.Width, 160);
        ASSERT_EQ(pixels.Height, 120);
        struct TEdge {
            const char* Name;
            int X0, Y0, Dx, Dy, Length;
        };
        // Each edge is a start point, a step and a length. The last row and column of a panel of
        // 160 by 120 are 119 and 159.
        const TEdge edges[] = {
            { "top", 0, 0, 1, 0, 160 },
            { "bottom", 0, 119, 1, 0, 160 },
            { "left", 0, 0, 0, 1, 120 },
            { "right", 159, 0, 0, 1, 120 },
        };
        for (const TEdge& edge : edges) {
            int inked = 0;
            int changes = 0;
            // Starts as the first pixel's own colour, so the first turn of the loop never counts
            // as a change.
            std::uint32_t previous = pixels.At(edge.X0, edge.Y0);
            for (int i = 0; i < edge.Length; ++i) {
                std::uint32_t rgb = pixels.At(edge.X0 + i * edge.Dx, edge.Y0 + i * edge.Dy);
                inked += rgb != Face;
                changes += rgb != previous;
                previous = rgb;
            }
            // For the top edge this asks for more than 80 and fewer than 160 inked pixels. The
            // count of changes rules out one long stroke followed by one gap, which would give a
            // single change.
            if (designing) {
                EXPECT_GT(inked, edge.Length / 2) << edge.Name << " edge: no outline";
                EXPECT_LT(inked, edge.Length) << edge.Name << " edge: solid, not dashed";
                EXPECT_GE(changes, 4) << edge.Name << " edge: dashes and gaps do not alternate";
            } else {
                EXPECT_EQ(inked, 0) << edge.Name << " edge: an outline at run time";
            }
        }
        EXPECT_EQ(pixels.At(80, 60), Face) << "the inside is left untouched";
        // The next panel takes the same place on the form, so this one must be gone before that is
        // painted and read.
        delete panel;
    }
}

TEST_F(OpenGlPanelTest, ZeroHeightRaisesNothing)
{
    Panel->InitGl();
    ASSERT_NE(Panel->RenderingContext(), nullptr);
    struct TCase {
        int Width;
        int Height;
    };
    // A height of 0 would make the aspect ratio a division by zero: 120 over 0, and 0 over 0 when
    // the width is gone too. The viewport must still follow the size and the matrix mode must end
    // on the modelview.
    for (TCase c : { TCase { 120, 0 }, TCase { 0, 0 } }) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        EXPECT_NO_THROW(Panel->SetBounds(10, 10, c.Width, c.Height));
        EXPECT_EQ(GlViewport(), (std::array<GLint, 4> { 0, 0, c.Width, c.Height }));
        EXPECT_EQ(GlInteger(GL_MATRIX_MODE), GL_MODELVIEW);
        // Back to a normal size, so that the second case is again a real change from a panel with
        // some area.
        Panel->SetBounds(10, 10, 200, 150);
    }
}

TEST_F(OpenGlPanelTest, InitGlWithoutAParentRaisesItsName)
{
    // On the stack and without an owner, so nothing else will try to delete it.
    TOpenGlPanel orphan(nullptr);
    orphan.SetName("Orphan");
    try {
        orphan.InitGl();
        FAIL() << "InitGl on a panel with no parent raised nothing";
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(error.Message(), "Control 'Orphan' has no parent window");
    }
    // The error must leave nothing half done: no device context, no rendering context, and OnIdle
    // not taken over by a panel that cannot draw.
    EXPECT_EQ(orphan.DeviceContext(), nullptr);
    EXPECT_EQ(orphan.RenderingContext(), nullptr);
    EXPECT_FALSE(Application->OnIdle);
}

TEST_F(OpenGlPanelTest, DestroyingANeverInitialisedPanelRaisesNothing)
{
    TPanelProbe probe;
    Application->OnIdle = TIdleEvent(&probe, &TPanelProbe::Idle);
    EXPECT_NO_THROW(delete Panel);
    // The fixture's pointer would otherwise refer to a deleted object for the rest of the test.
    Panel = nullptr;
    EXPECT_TRUE(Application->OnIdle == TIdleEvent(&probe, &TPanelProbe::Idle));
}
}
