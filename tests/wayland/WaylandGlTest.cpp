// GL on the Wayland backend, on a weston of the test's own with Mesa's
// llvmpipe: contexts and formats read back with glGet* from a real context,
// frames read from the screen (weston's screenshooter) where the compositor
// placed the panel's subsurface (its scene graph), the swap interval kept by
// the backend's pacing, a panel that sleeps while its form cannot be seen,
// and CubeDemo's frames and capture.
#define GL_GLEXT_PROTOTYPES 1
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "CubeFaces.h"
#include "LoopSupport.h"
#include "PixelFormatRequest.h"
#include "PngRead.h"
#include "ProcessStats.h"
#include "WaitUntil.h"
#include "WestonServer.h"
#include "WindowPixels.h"
#include "XvfbServer.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "OpenGL.h"
#include "OpenGlPanel.h"
#include "WinApi.h"
#include "WindowSystem.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {
using namespace std::chrono_literals;

constexpr int LoopLimitMs = 5000;
constexpr auto ShowLimit = 10s;
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Black = 0x000000;
// weston's headless output and its x11-backend window repaint at 60 Hz.
constexpr double OutputHz = 60.0;

bool Within(const TWestonView& inner, const TWestonView& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right() <= outer.Right()
        && inner.Bottom() <= outer.Bottom();
}

// The largest subsurface on the process's top-level's content (a panel:
// libdecor's title bar and shadow are subsurfaces around it); none while
// it shows none.
std::optional<TWestonView> LargestSubsurface(const TWestonServer& server, pid_t pid)
{
    std::vector<TWestonView> views = server.SceneGraph().ViewsOf(pid);
    auto content = std::find_if(views.begin(), views.end(), [](const TWestonView& v) { return v.Role == "xdg_toplevel"; });
    std::optional<TWestonView> largest;
    for (const TWestonView& view : views)
        if (content != views.end() && view.Role == "wl_subsurface" && Within(view, *content)
            && (!largest || view.Width * view.Height > largest->Width * largest->Height))
            largest = view;
    return largest;
}

// What the screen shows inside a view.
TWindowPixels PixelsIn(const TFrameImage& screen, const TWestonView& view)
{
    TWindowPixels pixels;
    if (view.Left < 0 || view.Top < 0 || view.Right() > screen.Width || view.Bottom() > screen.Height)
        return pixels;
    pixels.Width = view.Width;
    pixels.Height = view.Height;
    for (int y = view.Top; y < view.Bottom(); ++y)
        for (int x = view.Left; x < view.Right(); ++x) {
            const std::uint8_t* p = screen.Pixel(x, y);
            pixels.Rgb.push_back((std::uint32_t { p[0] } << 16) | (std::uint32_t { p[1] } << 8) | p[2]);
        }
    return pixels;
}

TWindowPixels PixelsOf(const TFrameImage& frame)
{
    TWestonView whole;
    whole.Width = frame.Width;
    whole.Height = frame.Height;
    return PixelsIn(frame, whole);
}

// What the screen shows of the process's panel of that size, once weston has it there.
std::optional<TWindowPixels> PanelOnScreen(const TWestonServer& server, pid_t pid, int width, int height)
{
    std::optional<TWestonView> view = LargestSubsurface(server, pid);
    if (!view || view->Width != width || view->Height != height)
        return std::nullopt;
    TWindowPixels pixels = PixelsIn(server.Screenshot(), *view);
    return pixels.Rgb.empty() ? std::nullopt : std::optional(pixels);
}

// The bounding box of the red pixels, and whether it is a square of the
// size a unit square 5 away from the eye has under the panel's 45-degree
// projection, centred, whatever the panel's shape.
::testing::AssertionResult ProjectedSquareCentred(const TWindowPixels& pixels)
{
    TRect box = pixels.InkBounds(Black);
    if (box.Right <= box.Left)
        return ::testing::AssertionFailure() << "nothing drawn";
    double expected = (2.0 / 5.0) / (2.0 * std::tan(22.5 * std::numbers::pi / 180.0)) * pixels.Height;
    double width = box.Right - box.Left;
    double height = box.Bottom - box.Top;
    double centreX = (box.Left + box.Right) / 2.0;
    double centreY = (box.Top + box.Bottom) / 2.0;
    if (std::abs(width - expected) > 3 || std::abs(height - expected) > 3 || std::abs(centreX - pixels.Width / 2.0) > 3
        || std::abs(centreY - pixels.Height / 2.0) > 3)
        return ::testing::AssertionFailure()
            << "the square is " << width << "x" << height << " at (" << box.Left << "," << box.Top << ") in "
            << pixels.Width << "x" << pixels.Height << ", " << expected << " wide and centred expected";
    return ::testing::AssertionSuccess();
}

// A panel's frames: counted, and each a red unit square 5 in front of the
// eye on black, with the viewport each frame was drawn in kept.
class TSquareFrames : public TObject {
public:
    int Frames = 0;
    GLint Viewport[4] = {};
    void Draw(TObject*)
    {
        ++Frames;
        glGetIntegerv(GL_VIEWPORT, Viewport);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, -5);
        glVertex3f(1, -1, -5);
        glVertex3f(1, 1, -5);
        glVertex3f(-1, 1, -5);
        glEnd();
    }
};

// A form of this process on the test's weston, with a GL panel on it not
// yet initialised.
class WaylandGlPanel : public ::testing::Test {
protected:
    void SetUp() override { StartOn(std::make_unique<TWestonServer>()); }

    void StartOn(std::unique_ptr<TWestonServer> server)
    {
        Server = std::move(server);
        Server->UseInThisProcess();
        Form = new TForm(Application);
        Form->SetBounds(0, 0, 420, 320);
        Form->SetCaption("WaylandGlTest");
        Panel = new TOpenGlPanel(Form);
        Panel->SetBounds(10, 10, 200, 150);
        Panel->SetParent(Form);
        Panel->glDraw = TNotifyEvent(&Frames, &TSquareFrames::Draw);
        Form->Show();
        ASSERT_TRUE(RunLoopUntil([&] { return WindowSystem().WindowViewable(Form->Handle()); }, LoopLimitMs))
            << "the form never became viewable";
    }

    void TearDown() override
    {
        delete Form;
        Application->OnIdle = nullptr;
        // Before the compositor goes: a connection that loses it ends the program.
        CloseWindowSystem();
        Server.reset();
    }

    // Frames drawn while the loop turns for periodMs.
    int FramesWhileLooping(int periodMs)
    {
        int before = Frames.Frames;
        RunLoopFor(periodMs);
        return Frames.Frames - before;
    }

    // Processor seconds the process uses while the loop turns for periodMs.
    static double CpuSecondsWhileLooping(int periodMs)
    {
        double before = ProcessCpuSeconds(getpid());
        RunLoopFor(periodMs);
        return ProcessCpuSeconds(getpid()) - before;
    }

    // What the screen shows of the panel, once it shows the panel at its size.
    std::optional<TWindowPixels> PanelPixels()
    {
        return PanelOnScreen(*Server, getpid(), Panel->Width(), Panel->Height());
    }

    std::unique_ptr<TWestonServer> Server;
    TForm* Form = nullptr;
    TOpenGlPanel* Panel = nullptr;
    TSquareFrames Frames;
};

// Kept first of the panel's tests: ctest runs each in a process of its own,
// in which nothing has asked for GL yet.
TEST_F(WaylandGlPanel, NoGlDriverIsMappedBeforeInitGl)
{
    const std::vector<std::string> driver { "libEGL_mesa", "swrast_dri", "libgallium" };
    RunLoopFor(100);
    EXPECT_TRUE(MappedFilesMatching(getpid(), driver).empty()) << "a GL driver is mapped with no GL asked for";
    Panel->InitGl();
    EXPECT_FALSE(MappedFilesMatching(getpid(), driver).empty()) << "InitGl drew with no driver?";
}

TEST_F(WaylandGlPanel, ContextIsTheVersionProfileAndFlagsAsked)
{
    struct TCase {
        const char* Name;
        int Major;
        int Minor;
        bool Core;
        bool Debug;
        GLint Profile; // GL_CONTEXT_PROFILE_MASK's bit
    };
    const TCase cases[] = {
        { "legacy: the highest compatibility version", 0, 0, false, false, GL_CONTEXT_COMPATIBILITY_PROFILE_BIT },
        { "3.3 core", 3, 3, true, false, GL_CONTEXT_CORE_PROFILE_BIT },
        { "4.5 core, debug", 4, 5, true, true, GL_CONTEXT_CORE_PROFILE_BIT },
        { "3.2 compatibility", 3, 2, false, false, GL_CONTEXT_COMPATIBILITY_PROFILE_BIT },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* panel = new TOpenGlPanel(Form);
        panel->SetBounds(220, 10, 100, 80);
        panel->SetParent(Form);
        panel->GlMajorVersion = c.Major;
        panel->GlMinorVersion = c.Minor;
        panel->CoreProfile = c.Core;
        panel->DebugContext = c.Debug;
        panel->InitGl();
        ASSERT_EQ(wglGetCurrentContext(), panel->RenderingContext());
        GLint major = 0, minor = 0, profile = 0, flags = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
        EXPECT_GE(major * 10 + minor, std::max(30, c.Major * 10 + c.Minor)) << glGetString(GL_VERSION);
        EXPECT_EQ(profile & (GL_CONTEXT_CORE_PROFILE_BIT | GL_CONTEXT_COMPATIBILITY_PROFILE_BIT), c.Profile)
            << glGetString(GL_VERSION);
        EXPECT_EQ((flags & GL_CONTEXT_FLAG_DEBUG_BIT) != 0, c.Debug);
        GLboolean doubleBuffered = GL_FALSE;
        glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
        EXPECT_TRUE(doubleBuffered);
        delete panel;
    }
}

// The buffers of the default framebuffer, as the context itself reports them.
struct TBuffers {
    GLint Red = 0;
    GLint Alpha = 0;
    GLint Depth = 0;
    GLint Stencil = 0;
    GLint Samples = 0;
    bool Srgb = false;
};

TBuffers CurrentBuffers()
{
    TBuffers b;
    auto attachment = [](GLenum buffer, GLenum property) {
        GLint value = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, property, &value);
        return value;
    };
    b.Red = attachment(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
    b.Alpha = attachment(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    b.Depth = attachment(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    b.Stencil = attachment(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    glGetIntegerv(GL_SAMPLES, &b.Samples);
    // An sRGB surface encodes what is written while GL_FRAMEBUFFER_SRGB is
    // on (linear 0.5 is stored as 188); a linear one stores it as it comes.
    glEnable(GL_FRAMEBUFFER_SRGB);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::uint8_t pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    b.Srgb = pixel[1] > 160;
    glDisable(GL_FRAMEBUFFER_SRGB);
    return b;
}

TEST_F(WaylandGlPanel, FormatHasTheBuffersAskedAndItsFramesShowOpaque)
{
    struct TCase {
        const char* Name;
        std::vector<int> Attributes; // beyond a double-buffered window's RGBA
        TBuffers Expected;
    };
    const TCase cases[] = {
        // EGL lists a 10-bit configuration first here: the usual request gets 8 bits a channel.
        { "the usual 32-bit request", { WGL_COLOR_BITS_ARB, 32, WGL_DEPTH_BITS_ARB, 24 }, { 8, 0, 24, 0, 0, false } },
        { "alpha", { WGL_COLOR_BITS_ARB, 24, WGL_ALPHA_BITS_ARB, 8 }, { 8, 8, 0, 0, 0, false } },
        { "depth and stencil", { WGL_DEPTH_BITS_ARB, 24, WGL_STENCIL_BITS_ARB, 8 }, { 8, 0, 24, 8, 0, false } },
        { "4 samples", { WGL_DEPTH_BITS_ARB, 24, WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, 4 },
            { 8, 0, 24, 0, 4, false } },
        { "sRGB", { WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB, 1 }, { 8, 0, 0, 0, 0, true } },
    };
    int left = 220;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* target = new TPanel(Form);
        target->SetBounds(left, 170, 36, 36);
        left += 40;
        target->SetParent(Form);
        HDC dc = GetDC(target->Handle());
        std::vector<int> attributes = { WGL_DRAW_TO_WINDOW_ARB, 1, WGL_SUPPORT_OPENGL_ARB, 1, WGL_DOUBLE_BUFFER_ARB, 1,
            WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB };
        attributes.insert(attributes.end(), c.Attributes.begin(), c.Attributes.end());
        attributes.push_back(0);
        int format = 0;
        unsigned int count = 0;
        ASSERT_TRUE(wglChoosePixelFormatARB(dc, attributes.data(), nullptr, 1, &format, &count));
        ASSERT_EQ(count, 1u);
        PIXELFORMATDESCRIPTOR described {};
        DescribePixelFormat(dc, format, sizeof described, &described);
        ASSERT_TRUE(SetPixelFormat(dc, format, &described));
        HGLRC rc = wglCreateContext(dc);
        ASSERT_TRUE(wglMakeCurrent(dc, rc));
        TBuffers b = CurrentBuffers();
        EXPECT_EQ(b.Red, c.Expected.Red);
        EXPECT_EQ(b.Alpha, c.Expected.Alpha);
        EXPECT_GE(b.Depth, c.Expected.Depth);
        EXPECT_EQ(b.Stencil, c.Expected.Stencil);
        EXPECT_EQ(b.Samples, c.Expected.Samples);
        // Mesa's linear surfaces may encode too, as on X11: asked for, it must.
        EXPECT_TRUE(b.Srgb || !c.Expected.Srgb);
        // The frame on screen, and not blended onto the form whatever its alpha.
        glDisable(GL_FRAMEBUFFER_SRGB);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(SwapBuffers(dc));
        wglMakeCurrent(nullptr, nullptr);
        std::optional<TWestonView> shownView;
        EXPECT_TRUE(WaitUntil(
            [&] {
                for (const TWestonView& view : Server->SceneGraph().ViewsOf(getpid()))
                    if (view.Role == "wl_subsurface" && view.Width == 36 && view.Height == 36
                        && PixelsIn(Server->Screenshot(), view).Count(Red) == 36 * 36)
                        shownView = view;
                return shownView.has_value();
            },
            ShowLimit, [] { RunLoopFor(20); }))
            << "the frame is not on screen";
        EXPECT_TRUE(shownView && shownView->Opaque) << "the compositor blends the frame onto the form";
        wglDeleteContext(rc);
        ReleaseDC(target->Handle(), dc);
        delete target;
    }
}

TEST_F(WaylandGlPanel, FramesShowOnScreenAndResizedFormIsReprojected)
{
    Panel->SetAlign(TAlign::alClient);
    Panel->InitGl();
    struct TSize {
        int Width;
        int Height;
    };
    for (TSize size : { TSize { 420, 320 }, TSize { 300, 440 }, TSize { 560, 260 } }) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        Form->SetBounds(0, 0, size.Width, size.Height);
        std::optional<TWindowPixels> shown;
        EXPECT_TRUE(WaitUntil(
            [&] {
                shown = PanelPixels();
                return shown && ProjectedSquareCentred(*shown);
            },
            ShowLimit, [] { RunLoopFor(30); }))
            << (shown ? ProjectedSquareCentred(*shown).message() : "the panel is not on screen at its size");
        EXPECT_EQ(Frames.Viewport[2], Panel->Width());
        EXPECT_EQ(Frames.Viewport[3], Panel->Height());
    }
}

// Frame callbacks pace interval N at every Nth frame of the compositor's:
// never above the output's rate, half of it at 2, unpaced at 0. (weston's
// headless output calls back every 25 ms, its 7 ms repaint window after
// each 16.7 ms frame, so a client that always has a frame ready gets 40.)
TEST_F(WaylandGlPanel, SwapIntervalPacesAtTheCompositorsFrames)
{
    auto framesPerSecond = [&](int interval) {
        auto* panel = new TOpenGlPanel(Form);
        panel->SetBounds(220, 10, 64, 48);
        panel->SetParent(Form);
        panel->glDraw = TNotifyEvent(&Frames, &TSquareFrames::Draw);
        panel->SwapInterval = interval;
        panel->InitGl();
        EXPECT_NE(panel->RenderingContext(), nullptr);
        EXPECT_EQ(wglGetSwapIntervalEXT(), interval);
        RunLoopFor(200);
        int frames = FramesWhileLooping(1000);
        delete panel;
        return static_cast<double>(frames);
    };
    double everyFrame = framesPerSecond(1);
    double everyOther = framesPerSecond(2);
    double unpaced = framesPerSecond(0);
    EXPECT_LE(everyFrame, OutputHz * 1.1);
    EXPECT_GE(everyFrame, OutputHz / 3) << "interval 1 slower than a loaded machine explains";
    EXPECT_NEAR(everyOther, everyFrame / 2, everyFrame / 8);
    EXPECT_GT(unpaced, everyFrame * 2) << "interval 0 is paced";
}

TEST_F(WaylandGlPanel, PauseWhenHiddenSleepsWhileTheFormCannotBeSeenAndResumesAtOnce)
{
    struct TCase {
        const char* Name;
        std::function<void()> Hide;
        std::function<void()> Show;
    };
    const TCase cases[] = {
        { "form hidden", [&] { Form->Hide(); }, [&] { Form->Show(); } },
        { "panel hidden", [&] { Panel->SetVisible(false); }, [&] { Panel->SetVisible(true); } },
    };
    Panel->PauseWhenHidden = true;
    Panel->InitGl();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int frames = Frames.Frames;
        ASSERT_TRUE(RunLoopUntil([&] { return Frames.Frames >= frames + 3; }, LoopLimitMs)) << "not drawing";
        c.Hide();
        ASSERT_TRUE(RunLoopUntil([&] { return !WindowSystem().WindowViewable(Panel->Handle()); }, LoopLimitMs))
            << "the backend never saw the window go";
        frames = Frames.Frames;
        EXPECT_LT(CpuSecondsWhileLooping(1000), 0.05) << "the loop did not sleep while hidden";
        EXPECT_EQ(Frames.Frames, frames) << "frames drawn while hidden";
        double shown = MonotonicMilliseconds();
        c.Show();
        ASSERT_TRUE(RunLoopUntil([&] { return Frames.Frames > frames; }, LoopLimitMs)) << "drawing never resumed";
        EXPECT_LT(MonotonicMilliseconds() - shown, 250.0) << "drawing did not resume at once";
    }
}

// Without PauseWhenHidden a hidden panel at interval 1 draws on: its swaps
// wait for frame callbacks that do not come, each wait bounded, so it
// neither blocks nor spins.
TEST_F(WaylandGlPanel, HiddenPanelAtIntervalOneNeitherBlocksNorSpins)
{
    Panel->SwapInterval = 1;
    Panel->InitGl();
    int frames = Frames.Frames;
    ASSERT_TRUE(RunLoopUntil([&] { return Frames.Frames >= frames + 3; }, LoopLimitMs)) << "not drawing";
    Form->Hide();
    RunLoopFor(300);
    double perSecond = FramesWhileLooping(1000);
    EXPECT_GE(perSecond, 3) << "the hidden panel's frames stopped";
    EXPECT_LE(perSecond, 1000.0 / 100 * 1.5) << "the hidden panel's frames were not paced";
    Form->Show();
    frames = Frames.Frames;
    EXPECT_TRUE(RunLoopUntil([&] { return Frames.Frames >= frames + 10; }, LoopLimitMs));
}

// GL drawn on a form's own window: frames swapped before the compositor
// has configured it (a buffer then would be a protocol error, the end of
// the program) go nowhere, and once it is shown its frames are on screen.
TEST_F(WaylandGlPanel, FramesOfAFormsOwnWindowWaitForItsFrame)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 150);
    form->SetCaption("WaylandGlOwnWindow");
    HDC dc = GetDC(form->Handle());
    PIXELFORMATDESCRIPTOR request = PixelFormatRequest(PanelPixelFormatFlags, 32, 24);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &request), &request));
    HGLRC rc = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    auto drawRed = [&] {
        wglMakeCurrent(dc, rc);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 0, 0);
        glRectf(-1, -1, 1, 1);
        SwapBuffers(dc);
    };
    drawRed();
    RunLoopFor(100);
    form->Show();
    std::optional<TWestonView> shown;
    EXPECT_TRUE(WaitUntil(
        [&] {
            drawRed();
            shown = Server->SceneGraph().TopLevel("WaylandGlOwnWindow");
            return shown && PixelsIn(Server->Screenshot(), *shown).Count(Red) == shown->Width * shown->Height;
        },
        ShowLimit, [] { RunLoopFor(20); }))
        << "the form's own frames are not on screen";
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    ReleaseDC(form->Handle(), dc);
    delete form;
}

// A user minimising the form with its frame's button, on weston's
// x11-backend driven through XTest. This xdg-shell has no state to tell a
// minimised window by, nor a way for a user to restore it here (weston's
// shell has no task bar): the frames' stop is what shows.
class WaylandGlMinimised : public WaylandGlPanel {
protected:
    void SetUp() override
    {
        Xvfb = std::make_unique<TXvfbServer>();
        StartOn(std::make_unique<TWestonServer>(Xvfb->DisplayName()));
    }
    void TearDown() override
    {
        WaylandGlPanel::TearDown();
        Xvfb.reset();
    }

    // Clicks the frame's minimise button, the third from the right of the
    // title bar above the form's content.
    void ClickMinimise()
    {
        std::optional<TWestonView> form = Server->SceneGraph().TopLevel("WaylandGlTest");
        ASSERT_TRUE(form) << "the form is not on screen";
        Server->Click(form->Right() - 80, form->Top - 12);
    }

    std::unique_ptr<TXvfbServer> Xvfb;
};

TEST_F(WaylandGlMinimised, PauseWhenHiddenSleepsWhileTheFormIsMinimised)
{
    Panel->PauseWhenHidden = true;
    Panel->InitGl();
    int frames = Frames.Frames;
    ASSERT_TRUE(RunLoopUntil([&] { return Frames.Frames >= frames + 3; }, LoopLimitMs)) << "not drawing";
    ClickMinimise();
    ASSERT_TRUE(RunLoopUntil([&] { return !Server->SceneGraph().TopLevel("WaylandGlTest"); }, LoopLimitMs))
        << "the compositor did not minimise the form";
    ASSERT_TRUE(RunLoopUntil([&] { return !WindowSystem().WindowViewable(Panel->Handle()); }, LoopLimitMs))
        << "the backend never saw the form go";
    frames = Frames.Frames;
    EXPECT_LT(CpuSecondsWhileLooping(1000), 0.05) << "the loop did not sleep while minimised";
    EXPECT_EQ(Frames.Frames, frames) << "frames drawn while minimised";
}

// CubeDemo run on the test's weston, watched from outside.
class WaylandCubeDemo : public ::testing::Test {
protected:
    std::unique_ptr<TChildProcess> Run(const std::vector<std::string>& arguments)
    {
        return std::make_unique<TChildProcess>(GLPANEL_BINARY_DIR "/CubeDemo", arguments, Server.Environment());
    }

    // The demo's panel as the screen shows it once the cube is drawn there.
    std::optional<TWindowPixels> ShownCube(TChildProcess& demo)
    {
        std::optional<TWindowPixels> cube;
        bool drawn = static_cast<bool>(WaitUntil(
            [&] {
                std::optional<TWestonView> view = LargestSubsurface(Server, demo.Pid());
                cube = view ? std::optional(PixelsIn(Server.Screenshot(), *view)) : std::nullopt;
                return (cube && CubeDrawn(*cube)) || !demo.Running();
            },
            ShowLimit));
        EXPECT_TRUE(drawn && cube && CubeDrawn(*cube)) << "no cube on screen: " << demo.StandardError();
        return cube;
    }

    // The panel's face (painted before the first frame) is lit too; only face colours count.
    static bool CubeDrawn(const TWindowPixels& pixels)
    {
        int faces = 0;
        for (const TFaceColour& face : CubeFaces)
            faces += pixels.Count(face.Rgb);
        return faces > 2000 && faces + pixels.Count(Black) == static_cast<int>(pixels.Rgb.size());
    }

    TWestonServer Server;
};

TEST_F(WaylandCubeDemo, CubeOnScreenShowsTheFacesTurnedToTheEye)
{
    constexpr double CubeDistance = 6.0;
    struct TCase {
        double AboutX;
        double AboutY;
    };
    for (TCase c : { TCase { 0, 0 }, TCase { 25, 35 }, TCase { -30, 200 } }) {
        SCOPED_TRACE("still at " + std::to_string(c.AboutX) + ", " + std::to_string(c.AboutY));
        std::unique_ptr<TChildProcess> demo = Run({ "--still", std::to_string(c.AboutX), std::to_string(c.AboutY) });
        std::optional<TWindowPixels> cube = ShownCube(*demo);
        ASSERT_TRUE(cube && !cube->Rgb.empty());
        for (const TFaceColour& face : CubeFaces) {
            // As on X11: seen when its normal points closer to the eye than its centre's line of sight.
            double z = TurnedNormalZ(face.Normal, c.AboutX, c.AboutY);
            int count = cube->Count(face.Rgb);
            if (z < 1.0 / CubeDistance - 0.05) {
                EXPECT_EQ(count, 0) << face.Name << " faces away yet shows";
            } else if (z > 1.0 / CubeDistance + 0.15) {
                EXPECT_GT(count, 200) << face.Name << " faces the eye yet is hidden";
            }
        }
        if (c.AboutX == 0 && c.AboutY == 0) {
            EXPECT_EQ(cube->At(cube->Width / 2, cube->Height / 2), Red);
        }
    }
}

TEST_F(WaylandCubeDemo, CaptureIsTheFrameOnScreen)
{
    const std::vector<std::string> still = { "--still", "25", "35" };
    std::unique_ptr<TChildProcess> shown = Run(still);
    std::optional<TWindowPixels> screen = ShownCube(*shown);
    ASSERT_TRUE(screen && !screen->Rgb.empty());

    const std::string path = ::testing::TempDir() + "glpanel-wayland-cube-" + std::to_string(::getpid()) + ".png";
    std::vector<std::string> capture = still;
    capture.insert(capture.end(), { "--capture", path });
    std::unique_ptr<TChildProcess> captured = Run(capture);
    auto status = captured->WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "CubeDemo --capture did not end";
    EXPECT_TRUE(status->Exited && status->Code == 0) << status->Describe() << ": " << captured->StandardError();
    TFrameImage frame = ReadPngFile(path);
    std::remove(path.c_str());
    TWindowPixels file = PixelsOf(frame);
    ASSERT_EQ(file.Width, screen->Width);
    ASSERT_EQ(file.Height, screen->Height);
    int differing = 0;
    for (std::size_t i = 0; i < file.Rgb.size(); ++i)
        differing += file.Rgb[i] != screen->Rgb[i];
    EXPECT_EQ(differing, 0) << "the captured frame differs from the one on screen";
}

// Without an EGL vendor that renders (glvnd given none to load) there is no
// GL on the compositor: the demo says what is missing, by display, and
// writes nothing rather than a blank frame taken for a capture.
TEST_F(WaylandCubeDemo, CaptureWithoutAnEglVendorSaysWhatIsMissingAndWritesNothing)
{
    const std::string path = ::testing::TempDir() + "glpanel-wayland-no-egl-" + std::to_string(::getpid()) + ".png";
    std::remove(path.c_str());
    TEnvironmentChanges noEgl = Server.Environment();
    noEgl["__EGL_VENDOR_LIBRARY_FILENAMES"] = "/nonexistent.json";
    TChildProcess demo(GLPANEL_BINARY_DIR "/CubeDemo", { "--still", "25", "35", "--capture", path }, noEgl);
    auto status = demo.WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "CubeDemo --capture did not end";
    EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
    const std::string display = Server.SocketName();
    EXPECT_EQ(demo.StandardError(),
        "OpenGL cannot be drawn on the Wayland compositor on display '" + display
            + "': EGL has no EGL_EXT_platform_wayland\n"
              "CubeDemo: OpenGL is not available on display '"
            + display + "': the display offers no OpenGL pixel format\n");
    EXPECT_FALSE(std::filesystem::exists(path)) << "a capture was written with no GL to draw it";
}
}
