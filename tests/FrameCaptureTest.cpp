// Frame capture on Mesa: CaptureFrame draws one frame and gives back the
// pattern the panel drew, as the screen then shows it, read in the panel's
// own context; from within glDraw it gives what is drawn so far; the PNG file
// written from it reads back (with libpng) equal; a multisampled panel's
// capture has the smoothed edges the screen shows.
// GL 3.0's calls by name: the suite's libGL exports them.
#define GL_GLEXT_PROTOTYPES 1
#include "GlState.h"
#include "LoopSupport.h"
#include "PixelFormatRequest.h"
#include "PngRead.h"
#include "Screen.h"
#include "SlantedEdge.h"

#include "Forms.h"
#include "OpenGL.h"
#include "OpenGlPanel.h"
#include "PngFile.h"
#include "WinApi.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace {
// Pixels are read from the screen: another program's windows must not cover ours.
auto* const Screen = ::testing::AddGlobalTestEnvironment(NewScreenEnvironment());

// Limit for each wait on the message loop; a condition still false after it fails the assertion
// around RunLoopUntil, so a panel that never draws cannot hang the suite.
constexpr int LoopLimitMs = 5000;
// Both sizes are odd, so the halves differ: 92 and 93 columns, 100 and 101 rows. An RGBA row is
// 185 * 4 = 740 bytes, not a multiple of 8, which makes a read with the wrong row padding show.
constexpr int PanelWidth = 185;
constexpr int PanelHeight = 201;

constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Yellow = 0xFFFF00;

// Coordinates are GL's, counted from the bottom left. The rectangle limits the clear only while
// GL_SCISSOR_TEST is enabled; with the test off, glClear fills the whole buffer. Alpha is cleared
// to 0, which the opacity checks below rely on.
void ClearRect(int x, int y, int width, int height, std::uint32_t rgb)
{
    glScissor(x, y, width, height);
    glClearColor(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Four quadrants of their own colour, and the top-left pixel yellow, so a
// capture upside down or mirrored cannot pass.
void DrawQuadrants()
{
    glEnable(GL_SCISSOR_TEST);
    const int halfWidth = PanelWidth / 2;
    const int halfHeight = PanelHeight / 2; // GL rows from the bottom
    // The upper quadrants take the odd row: GL rows 100 to 200, 101 of them, against rows 0 to 99
    // below.
    ClearRect(0, halfHeight, halfWidth, PanelHeight - halfHeight, Red);
    ClearRect(halfWidth, halfHeight, PanelWidth - halfWidth, PanelHeight - halfHeight, Green);
    ClearRect(0, 0, halfWidth, halfHeight, Blue);
    ClearRect(halfWidth, 0, PanelWidth - halfWidth, halfHeight, White);
    // GL row 200 is the top one. This comes last, as the red quadrant covers the same pixel and
    // would paint over it.
    ClearRect(0, PanelHeight - 1, 1, 1, Yellow);
    glDisable(GL_SCISSOR_TEST);
}

// The colour DrawQuadrants gives the pixel at (x, y), counted from the top left.
std::uint32_t QuadrantColourAt(int x, int y)
{
    if (x == 0 && y == 0)
        return Yellow;
    // Turns y into a GL row and applies the split DrawQuadrants uses: y = 100 gives 200 - 100 =
    // 100, still top; y = 101 gives 99, bottom.
    bool top = PanelHeight - 1 - y >= PanelHeight / 2;
    bool left = x < PanelWidth / 2;
    return top ? (left ? Red : Green) : (left ? Blue : White);
}

// Packs a pixel as 0xRRGGBB, the form of the colour constants and of the screen's pixels. Alpha is
// dropped, so tests that care about it look at byte 3 themselves.
std::uint32_t RgbAt(const TFrameImage& image, int x, int y)
{
    const std::uint8_t* p = image.Pixel(x, y);
    return (std::uint32_t { p[0] } << 16) | (std::uint32_t { p[1] } << 8) | p[2];
}

// The process id in the name keeps test processes running at the same time from writing to the
// same file.
std::string TempPath(const std::string& name)
{
    return ::testing::TempDir() + "glpanel-" + std::to_string(::getpid()) + "-" + name;
}

// The glDraw handler of most tests: it counts frames and fills the window with a known picture.
// Panels keep its address, so it must outlive every frame they draw.
class TFrameCounter : public TObject {
public:
    int Frames = 0;
    std::uint32_t Fill = 0;
    bool Quadrants = true;
    // Runs at the end of the frame's drawing.
    std::function<void()> AfterDrawing;
    void Draw(TObject*)
    {
        // Counted before the drawing, so AfterDrawing already sees the current frame in the count
        // and can tell whether a capture made from there drew another.
        ++Frames;
        if (Quadrants)
            DrawQuadrants();
        else
            ClearRect(0, 0, PanelWidth, PanelHeight, Fill);
        if (AfterDrawing)
            AfterDrawing();
    }
};

// An empty frame gives 0 as well, so callers assert the frame's size before they trust the result.
int CountOtherThan(const TFrameImage& frame, std::uint32_t rgb)
{
    int other = 0;
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x)
            other += RgbAt(frame, x, y) != rgb;
    return other;
}

class FrameCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScreenAvailable());
        Form = std::make_unique<TForm>(Application);
        Form->SetBounds(100, 100, 420, 300);
        Form->SetCaption("FrameCapture");
    }
    void TearDown() override
    {
        // The idle handler goes before the form whose panels it may draw. The test's counter, a
        // local of the test body, is already destroyed by now, so no further frame may run.
        Application->OnIdle = nullptr;
        Form.reset();
    }
    // The form is the panel's owner, so tests using this helper do not delete the panel. No
    // context exists yet; that takes InitGl.
    TOpenGlPanel* AddPanel(int left, TFrameCounter& counter)
    {
        auto* panel = new TOpenGlPanel(Form.get());
        panel->SetParent(Form.get());
        panel->SetBounds(left, 10, PanelWidth, PanelHeight);
        panel->glDraw = TNotifyEvent(&counter, &TFrameCounter::Draw);
        return panel;
    }
    void ShowForm()
    {
        Form->Show();
        ASSERT_TRUE(RunLoopUntil([&] { return WindowShownOnScreen(Form.get()); }, LoopLimitMs));
    }
    // A few frames, so the one shown is a whole one drawn after the window came up.
    static void RunFrames(TFrameCounter& counter, int frames)
    {
        // The target is relative to the frames already drawn: with 3 counted and 1 asked for, the
        // loop runs until the count reaches 4.
        int until = counter.Frames + frames;
        ASSERT_TRUE(RunLoopUntil([&] { return counter.Frames >= until; }, LoopLimitMs)) << counter.Frames << " frames";
    }
    // A panel drawn by counter on the shown form, its context made and a few frames shown.
    TOpenGlPanel* RenderingPanel(TFrameCounter& counter, int frames)
    {
        TOpenGlPanel* panel = AddPanel(10, counter);
        ShowForm();
        panel->InitGl();
        // An EXPECT, because gtest's ASSERT macros return without a value and so do not compile in
        // a function that returns a pointer.
        EXPECT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();
        RunFrames(counter, frames);
        return panel;
    }
    // Runs the loop for one more frame, calling within at the end of its drawing.
    static void WithinNextFrame(TFrameCounter& counter, const std::function<void()>& within)
    {
        // The loop may draw more than one frame before it stops, and the hook runs in each. The
        // flag is set before within is called, so within runs once even if it causes a nested
        // frame.
        bool called = false;
        counter.AfterDrawing = [&] {
            if (!std::exchange(called, true))
                within();
        };
        RunFrames(counter, 1);
        // The hook refers to the local flag and to within, so it must not stay behind after this
        // function returns. A timeout in RunFrames returns only from RunFrames, so this line is
        // still reached.
        counter.AfterDrawing = nullptr;
    }
    std::unique_ptr<TForm> Form;
};

TEST_F(FrameCapture, GivesThePatternDrawnAsTheScreenShowsIt)
{
    TFrameCounter counter;
    TOpenGlPanel* panel = RenderingPanel(counter, 3);
    // A value other than GL's default of 4. If the capture read with it, each 740-byte row would
    // be padded to 744 and the picture would shear.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    int framesBefore = counter.Frames;

    TFrameImage frame = panel->CaptureFrame();

    EXPECT_EQ(counter.Frames, framesBefore + 1) << "one frame drawn for the capture";
    ASSERT_EQ(frame.Width, PanelWidth);
    ASSERT_EQ(frame.Height, PanelHeight);
    ASSERT_EQ(frame.Rgba.size(), std::size_t { PanelWidth } * PanelHeight * 4);
    int wrong = 0;
    int translucent = 0;
    for (int y = 0; y < PanelHeight; ++y)
        for (int x = 0; x < PanelWidth; ++x) {
            // Every wrong pixel is counted, but only the first five are reported: wrong++ is
            // evaluated only after a mismatch, so a fully wrong frame does not flood the log with
            // 37185 failures.
            if (RgbAt(frame, x, y) != QuadrantColourAt(x, y) && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << RgbAt(frame, x, y)
                              << ", drawn " << QuadrantColourAt(x, y);
            translucent += frame.Pixel(x, y)[3] != 0xFF;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(translucent, 0) << "the cleared alpha of 0 is not what the window shows";

    // The sizes must match before the loops, which index both images with the same coordinates.
    TWindowPixels screen = ControlPixels(panel);
    ASSERT_EQ(screen.Width, frame.Width);
    ASSERT_EQ(screen.Height, frame.Height);
    int differing = 0;
    for (int y = 0; y < PanelHeight; ++y)
        for (int x = 0; x < PanelWidth; ++x)
            differing += screen.At(x, y) != RgbAt(frame, x, y);
    EXPECT_EQ(differing, 0) << "pixels unlike the screen's";

    EXPECT_EQ(GlInteger(GL_PACK_ALIGNMENT), 8) << "the host's pixel-store state is given back";
    EXPECT_EQ(GlInteger(GL_READ_BUFFER), GL_BACK);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameCapture, IsOpaqueOnAWindowWhoseFormatHasAlphaPlanes)
{
    TFrameCounter counter;
    counter.Quadrants = false;
    counter.Fill = Green; // cleared with alpha 0
    TOpenGlPanel* panel = AddPanel(10, counter);
    ShowForm();
    // A host that wants alpha planes sets the window's format before InitGl,
    // which keeps it: a window takes one format for good.
    HDC dc = GetDC(panel->Handle());
    PIXELFORMATDESCRIPTOR request = PixelFormatRequest(PanelPixelFormatFlags, 32, 24, 8);
    int format = ChoosePixelFormat(dc, &request);
    // ChoosePixelFormat returns the nearest match, not necessarily one with alpha, so the chosen
    // format is described and checked. Without alpha planes the test would pass while proving
    // nothing.
    PIXELFORMATDESCRIPTOR chosen {};
    ASSERT_GT(DescribePixelFormat(dc, format, sizeof chosen, &chosen), 0);
    ASSERT_GT(chosen.cAlphaBits, 0) << "no format with alpha planes to test on";
    ASSERT_TRUE(SetPixelFormat(dc, format, &request));
    panel->InitGl();
    ASSERT_NE(panel->RenderingContext(), nullptr);
    // Asks the context itself, in case InitGl ended up with another format than the one set above.
    ASSERT_GT(GlInteger(GL_ALPHA_BITS), 0) << "the panel's context has no alpha planes";
    RunFrames(counter, 3);

    TFrameImage frame = panel->CaptureFrame();

    ASSERT_EQ(frame.Width, PanelWidth);
    ASSERT_EQ(frame.Height, PanelHeight);
    int translucent = 0;
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x)
            translucent += frame.Pixel(x, y)[3] != 0xFF;
    EXPECT_EQ(translucent, 0) << "the alpha of 0 the buffer holds is not what the window shows";
    EXPECT_EQ(CountOtherThan(frame, Green), 0);
}

TEST_F(FrameCapture, ReadsInThePanelsOwnContextAndLeavesTheCurrentOneCurrent)
{
    TFrameCounter first;
    first.Quadrants = false;
    first.Fill = Red;
    TFrameCounter second;
    second.Quadrants = false;
    second.Fill = Blue;
    TOpenGlPanel* firstPanel = AddPanel(10, first);
    TOpenGlPanel* secondPanel = AddPanel(10 + PanelWidth + 10, second);
    ShowForm();
    firstPanel->InitGl();
    // The first panel gets its frames before the second one's InitGl, since afterwards the idle
    // loop draws the second.
    RunFrames(first, 3);
    // The second panel's InitGl makes its context current and takes the idle loop.
    secondPanel->InitGl();
    RunFrames(second, 3);
    ASSERT_EQ(wglGetCurrentContext(), secondPanel->RenderingContext());

    const struct {
        const char* Name;
        TOpenGlPanel* Panel;
        std::uint32_t Colour;
    } panels[] = { { "first", firstPanel, Red }, { "second", secondPanel, Blue } };
    // The order matters: the first round needs the second panel's context still current, and the
    // next round releases it. With none current, current is null and each capture must leave it
    // null.
    for (bool noneCurrent : { false, true }) {
        if (noneCurrent)
            wglMakeCurrent(nullptr, nullptr);
        HGLRC current = wglGetCurrentContext();
        for (const auto& p : panels) {
            SCOPED_TRACE(std::string(p.Name) + (noneCurrent ? ", no context current" : ", the second one current"));
            TFrameImage frame = p.Panel->CaptureFrame();
            ASSERT_EQ(frame.Width, PanelWidth);
            ASSERT_EQ(frame.Height, PanelHeight);
            EXPECT_EQ(CountOtherThan(frame, p.Colour), 0) << "pixels of another colour than the panel's";
            // Checked after each capture, so the next one starts from the same state. In the first
            // round the first panel's capture has to switch contexts and switch back.
            EXPECT_EQ(wglGetCurrentContext(), current);
        }
    }
}

TEST_F(FrameCapture, FromWithinGlDrawGivesWhatIsDrawnSoFarWithoutAnotherFrame)
{
    TFrameCounter counter;
    counter.Quadrants = false;
    counter.Fill = Green;
    TOpenGlPanel* panel = RenderingPanel(counter, 2);
    TFrameImage frame;
    // Starts at -1 so that a hook that never ran cannot pass for a capture that drew 0 frames.
    int framesInCapture = -1;
    WithinNextFrame(counter, [&] {
        int before = counter.Frames;
        frame = panel->CaptureFrame();
        framesInCapture = counter.Frames - before;
    });
    EXPECT_EQ(framesInCapture, 0);
    ASSERT_EQ(frame.Width, PanelWidth);
    EXPECT_EQ(CountOtherThan(frame, Green), 0);
}

TEST_F(FrameCapture, FromWithinGlDrawReadsTheWindowWhateverFramebufferTheHostHasBound)
{
    TFrameCounter counter;
    counter.Quadrants = false;
    counter.Fill = Green;
    TOpenGlPanel* panel = RenderingPanel(counter, 2);
    GLuint colour = 0;
    GLuint own = 0;
    GLuint pack = 0;
    // A framebuffer of the panel's size, later filled red while the window is green, so reading
    // from the wrong one shows as red pixels.
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, PanelWidth, PanelHeight);
    glGenFramebuffers(1, &own);
    glBindFramebuffer(GL_FRAMEBUFFER, own);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGenBuffers(1, &pack);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pack);
    // With a pack buffer bound, glReadPixels writes into it and takes its pointer as an offset. A
    // frame needs 185 * 201 * 4 = 148740 bytes, so a read into these 16 would fail with a GL
    // error.
    glBufferData(GL_PIXEL_PACK_BUFFER, 16, nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);

    TFrameImage frame;
    GLint readAfter = -1;
    GLint drawAfter = -1;
    GLint packAfter = -1;
    WithinNextFrame(counter, [&] {
        // The host goes on drawing into its own buffer, red, with a pixel buffer bound for its own reads.
        glBindFramebuffer(GL_FRAMEBUFFER, own);
        // Draw has already filled the window green; with own bound, this clear goes to the
        // renderbuffer and leaves the window as it was.
        ClearRect(0, 0, PanelWidth, PanelHeight, Red);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pack);
        frame = panel->CaptureFrame();
        // The bindings are read straight after the capture, before the two calls below reset them
        // to 0 so that later frames draw to the window again.
        readAfter = GlInteger(GL_READ_FRAMEBUFFER_BINDING);
        drawAfter = GlInteger(GL_DRAW_FRAMEBUFFER_BINDING);
        packAfter = GlInteger(GL_PIXEL_PACK_BUFFER_BINDING);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    });

    ASSERT_EQ(frame.Width, PanelWidth);
    EXPECT_EQ(CountOtherThan(frame, Green), 0) << "not the window's frame";
    EXPECT_EQ(readAfter, static_cast<GLint>(own));
    EXPECT_EQ(drawAfter, static_cast<GLint>(own));
    EXPECT_EQ(packAfter, static_cast<GLint>(pack));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteBuffers(1, &pack);
    glDeleteFramebuffers(1, &own);
    glDeleteRenderbuffers(1, &colour);
}

TEST_F(FrameCapture, PngFileReadsBackEqual)
{
    TFrameCounter counter;
    TOpenGlPanel* panel = RenderingPanel(counter, 3);
    TFrameImage frame = panel->CaptureFrame();
    const std::string path = TempPath("frame.png");

    WritePngFile(path, frame);
    TFrameImage read = ReadPngFile(path);
    // Removed before the checks, so a failed assertion leaves no file behind.
    std::remove(path.c_str());

    EXPECT_EQ(read.Width, frame.Width);
    EXPECT_EQ(read.Height, frame.Height);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would try to print the pixel vectors on a
    // mismatch.
    EXPECT_TRUE(read.Rgba == frame.Rgba) << "the pixels read back differ from the ones written";
    ASSERT_EQ(read.Rgba.size(), frame.Rgba.size());
    // Equality alone would also hold for two equally wrong images; the yellow corner shows that
    // the picture read back is the one drawn, the right way up.
    EXPECT_EQ(RgbAt(read, 0, 0), Yellow);
}

TEST_F(FrameCapture, WithoutAContextIsReportedByName)
{
    TFrameCounter counter;
    TOpenGlPanel* panel = AddPanel(10, counter);
    panel->SetName("Viewport");
    // The form is shown but InitGl is never called, so the panel has a window and no context.
    ShowForm();
    try {
        panel->CaptureFrame();
        ADD_FAILURE() << "a panel without a context captured a frame";
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(error.Message(), "Panel 'Viewport' has no rendering context, so no frame to capture");
    }
}

class TSlantedEdge : public TObject {
public:
    void Draw(TObject*)
    {
        // The previous frame left the scissor test on with a 5 by 5 box; without this the edge
        // would be drawn only inside that corner.
        glDisable(GL_SCISSOR_TEST);
        DrawSlantedEdge();
        // Left on by a host for its own reasons: the frame read must not be clipped.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 5, 5);
    }
};

TEST_F(FrameCapture, OfAMultisampledPanelIsTheFrameTheScreenShows)
{
    TSlantedEdge edge;
    // 0 samples is the control: the same edge must then show no blended pixel, which proves that
    // those counted with 4 samples come from multisampling.
    for (int samples : { 0, 4 }) {
        SCOPED_TRACE(std::to_string(samples) + " samples");
        auto* panel = new TOpenGlPanel(Form.get());
        panel->SetParent(Form.get());
        panel->SetBounds(10, 10, PanelWidth, PanelHeight);
        // Set before InitGl, which makes the context; the GL_SAMPLE_BUFFERS check below confirms
        // it took effect.
        panel->Samples = samples;
        panel->glDraw = TNotifyEvent(&edge, &TSlantedEdge::Draw);
        ShowForm();
        panel->InitGl();
        ASSERT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();
        ASSERT_EQ(GlInteger(GL_SAMPLE_BUFFERS), samples > 0 ? 1 : 0);

        // No frames are run first: the capture draws the frame itself, and the screen is compared
        // with that one. glFinish waits until GL has completed its commands before the screen is
        // read.
        TFrameImage frame = panel->CaptureFrame();
        glFinish();
        TWindowPixels screen = ControlPixels(panel);

        ASSERT_EQ(screen.Width, frame.Width);
        ASSERT_EQ(screen.Height, frame.Height);
        int blendedOnScreen = 0;
        int differing = 0;
        for (int y = 0; y < frame.Height; ++y)
            for (int x = 0; x < frame.Width; ++x) {
                // Counts pixels that are neither pure black nor pure white, which are the smoothed
                // ones along the edge.
                blendedOnScreen += screen.At(x, y) != 0x000000 && screen.At(x, y) != 0xFFFFFF;
                differing += screen.At(x, y) != RgbAt(frame, x, y);
            }
        if (samples > 0)
            EXPECT_GT(blendedOnScreen, 100) << "the screen shows no smoothed edge: nothing to compare";
        else
            EXPECT_EQ(blendedOnScreen, 0);
        EXPECT_EQ(differing, 0) << "pixels unlike the screen's (" << blendedOnScreen << " smoothed on the screen)";
        // The capture must hand back the scissor test the handler left enabled, along with the
        // read buffer and framebuffer bindings.
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_EQ(GlInteger(GL_READ_BUFFER), GL_BACK);
        EXPECT_EQ(GlInteger(GL_READ_FRAMEBUFFER_BINDING), 0);
        EXPECT_EQ(GlInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The idle handler is cleared before the panel is deleted, so the loop cannot call into it
        // while the next round's ShowForm runs. Deleting it also frees its place on the form for
        // the next panel.
        Application->OnIdle = nullptr;
        delete panel;
    }
}
}
