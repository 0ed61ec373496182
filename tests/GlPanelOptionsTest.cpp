// What a GL panel asks of the driver beyond its defaults, read back from the
// real Mesa context (X11, or Windows under Wine, from this same source):
// buffers (depth, stencil, samples, sRGB), the context's version, profile
// and debug output, and the swap interval. At their defaults nothing
// changes: the format, context and state of today.
#include <gtest/gtest.h>

#include "GlState.h"
#include "LoopSupport.h"
#include "RaisedMessage.h"
#include "Screen.h"
#include "SlantedEdge.h"
#include "StandardError.h"
#ifdef _WIN32
#include "Win32Inspect.h"
#else
#include "NullScreen.h"
#include "XInspect.h"
#endif

#include "ExtCtrls.h"
#include "Forms.h"
#include "GlRequests.h"
#include "OpenGL.h"
#include "OpenGlPanel.h"
#include "WinApi.h"

#ifndef _WIN32
#include <GL/glx.h>
#endif

#include <cmath>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {
// Pixels read back from the screen must be this program's own.
auto* const Screen = ::testing::AddGlobalTestEnvironment(NewScreenEnvironment());

// Upper bound for the loops that wait for a repaint or for frames. Their result is checked, so a
// condition that never comes true fails the test.
constexpr int LoopLimitMs = 5000;

// Stands in for a host's handler of OnGlDebugMessage. It keeps the messages in the order they
// came, so that a test can count them and look at the first.
class TDebugProbe : public TObject {
public:
    std::vector<TGlDebugMessage> Messages;
    // Not owned; compared with the panel to show that the event names the panel it came from.
    TObject* LastSender = nullptr;
    void Received(TObject* sender, const TGlDebugMessage& message)
    {
        LastSender = sender;
        // Stored as a copy, so the text can still be read after the call that delivered it has
        // returned.
        Messages.push_back(message);
    }
};

// Every test gets a new form, and panels are made with that form as owner and parent. Tests that
// go through several cases delete each panel before making the next, so two GL panels never
// compete within one case.
class GlPanelOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // which then deletes a null Form harmlessly.
        ASSERT_TRUE(ScreenAvailable());
        Form = new TForm(Application);
        Form->SetBounds(40, 40, 460, 320);
        Form->SetCaption("GlPanelOptionsTest");
        Form->Show();
        Application->ProcessMessages();
    }

    void TearDown() override
    {
        delete Form;
        // Application is shared by all the tests, so an idle handler left in place would carry
        // over into the next one.
        Application->OnIdle = nullptr;
    }

    // A shown panel set up by configure, then InitGl; its context is current.
    TOpenGlPanel* InitialisedPanel(const std::function<void(TOpenGlPanel&)>& configure, int width = 200,
        int height = 150)
    {
        // The options have to be in place before InitGl, which settles the pixel format and the
        // context.
        TOpenGlPanel* panel = ShownPanel(configure, width, height);
        panel->InitGl();
        return panel;
    }

    // The same for a request the driver refuses: InitGl raises, naming the
    // panel and saying what InitGlError() says, and leaves the idle event alone.
    TOpenGlPanel* RefusedPanel(const std::function<void(TOpenGlPanel&)>& configure)
    {
        TOpenGlPanel* panel = ShownPanel(configure, 200, 150);
        // Cleared first, so that a handler found after the failed InitGl can only have been set
        // since this line.
        Application->OnIdle = nullptr;
        // InitGlError() is read after the exception has been caught, so the panel must keep its
        // reason beyond the throw.
        std::string raised = RaisedMessage<EGlContextError>([&] { panel->InitGl(); });
        EXPECT_EQ(raised, "Panel '" + panel->Name() + "' cannot render: " + panel->InitGlError());
        EXPECT_FALSE(Application->OnIdle) << "a panel without a context took the idle event";
        return panel;
    }

    // Makes the panel without calling InitGl, so callers can choose whether it should succeed or
    // be refused. configure runs once the panel has its parent and bounds, and before the loop
    // handles its messages.
    TOpenGlPanel* ShownPanel(const std::function<void(TOpenGlPanel&)>& configure, int width, int height)
    {
        auto* panel = new TOpenGlPanel(Form);
        // The number keeps names on one form distinct: OptionsPanel1, OptionsPanel2 and so on. The
        // name matters because error texts and debug output quote it.
        panel->SetName("OptionsPanel" + std::to_string(++PanelCount));
        panel->SetBounds(10, 10, width, height);
        panel->SetParent(Form);
        configure(*panel);
        // Lets the window system's messages for the new panel be handled before InitGl or the
        // checks look at it.
        RunLoopFor(20);
        return panel;
    }

    TForm* Form = nullptr;
    // Starts from 0 in every test, since the framework builds a new fixture object for each.
    int PanelCount = 0;
};

// Clears errors that are not under test, so that the next glGetError check reports only what came
// after. It needs a current context, as glGetError has no defined result without one.
void DrainGlErrors()
{
    // glGetError returns and clears one recorded error at a time, and more than one can be
    // waiting, so a single call may not be enough.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// The request that a panel at its defaults is measured against: a double-buffered RGBA window with
// 32 colour bits. The depth, stencil and remaining fields stay 0 from the empty initialiser.
PIXELFORMATDESCRIPTOR TodaysRequest()
{
    PIXELFORMATDESCRIPTOR request {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    return request;
}

TEST_F(GlPanelOptionsTest, NewPanelLeavesEveryOptionAtTodaysBehaviour)
{
    // Has no owner, no parent and no InitGl call, so the values read below are the ones the
    // constructor leaves.
    TOpenGlPanel panel(nullptr);
    EXPECT_EQ(panel.DepthBits, 0);
    EXPECT_EQ(panel.StencilBits, 0);
    EXPECT_EQ(panel.Samples, 0);
    EXPECT_FALSE(panel.sRGB);
    EXPECT_EQ(panel.GlMajorVersion, 0);
    EXPECT_EQ(panel.GlMinorVersion, 0);
    EXPECT_FALSE(panel.CoreProfile);
    EXPECT_FALSE(panel.DebugContext);
    EXPECT_FALSE(panel.OnGlDebugMessage);
    EXPECT_EQ(panel.SwapInterval, SwapIntervalDriverDefault);
    EXPECT_TRUE(panel.Continuous);
    EXPECT_FALSE(panel.PauseWhenHidden);
}

TEST_F(GlPanelOptionsTest, DefaultsGiveTodaysFormatAndALegacyContext)
{
    // Asked of a plain panel's window, which still has the visual the GL panel's had.
    auto* plain = new TPanel(Form);
    plain->SetBounds(220, 10, 50, 50);
    plain->SetParent(Form);
    HDC plainDc = GetDC(plain->Handle());
    PIXELFORMATDESCRIPTOR request = TodaysRequest();
    // Pixel formats are numbered from 1 and 0 means failure, hence the check below. The number is
    // kept to compare with the one the default panel ends up with.
    int todaysFormat = ChoosePanelPixelFormat(plainDc, &request);
    ASSERT_GT(todaysFormat, 0);
#ifdef _WIN32
    // A host's own ChoosePixelFormat is the system's, whatever the panel's mends.
    auto systemChooser = reinterpret_cast<int(WINAPI*)(HDC, const PIXELFORMATDESCRIPTOR*)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"gdi32.dll"), "ChoosePixelFormat")));
    ASSERT_NE(systemChooser, nullptr);
    // The right-hand side calls the address exported by gdi32.dll, so it cannot pass through
    // anything this program puts under the same name.
    EXPECT_EQ(ChoosePixelFormat(plainDc, &request), systemChooser(plainDc, &request));
#endif

    // The empty configure is the point of this case: no option is touched between construction and
    // InitGl.
    TOpenGlPanel* panel = InitialisedPanel([](TOpenGlPanel&) {});
    ASSERT_NE(panel->RenderingContext(), nullptr);
    EXPECT_EQ(GetPixelFormat(panel->DeviceContext()), todaysFormat);
    EXPECT_EQ(panel->InitGlError(), "");
    EXPECT_FALSE(panel->CoreProfileContext());
    EXPECT_FALSE(panel->SwapIntervalInEffect().has_value()) << "the driver's swap interval must be left alone";
    EXPECT_EQ(GlInteger(GL_CONTEXT_FLAGS) & GL_CONTEXT_FLAG_DEBUG_BIT, 0);
    EXPECT_EQ(GlInteger(GL_SAMPLES), 0);
    // The shade model and GL_TEXTURE_2D belong to the fixed-function pipeline. A core context
    // would answer these two queries with GL_INVALID_ENUM, which the glGetError check after them
    // would catch.
    EXPECT_EQ(GlInteger(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ReleaseDC(plain->Handle(), plainDc);
}

TEST_F(GlPanelOptionsTest, DepthAndStencilBitsReachTheFramebuffer)
{
    struct TCase {
        int DepthBits;
        int StencilBits;
        GLint ExpectedDepth; // 0: any depth buffer at all
        GLint ExpectedStencil;
    };
    // The first case asks for stencil only and must still get some depth buffer, of whatever size.
    // The others must get exactly the depth they name, and 0 stencil bits must mean none.
    const TCase cases[] = {
        { 0, 8, 0, 8 },
        { 16, 0, 16, 0 },
        { 24, 8, 24, 8 },
        { 32, 0, 32, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.DepthBits) + " depth, " + std::to_string(c.StencilBits) + " stencil bits");
        TOpenGlPanel* panel = InitialisedPanel([&](TOpenGlPanel& p) {
            p.DepthBits = c.DepthBits;
            p.StencilBits = c.StencilBits;
        });
        ASSERT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();
        if (c.ExpectedDepth == 0)
            EXPECT_GT(GlInteger(GL_DEPTH_BITS), 0);
        else
            EXPECT_EQ(GlInteger(GL_DEPTH_BITS), c.ExpectedDepth);
        EXPECT_EQ(GlInteger(GL_STENCIL_BITS), c.ExpectedStencil);
        PIXELFORMATDESCRIPTOR format {};
        // DescribePixelFormat returns 0 on failure, and format would then still be all zeros, so
        // its fields are worth reading only after this check.
        ASSERT_GT(DescribePixelFormat(panel->DeviceContext(), GetPixelFormat(panel->DeviceContext()), sizeof format,
                      &format),
            0);
        // The stencil size is checked twice, in the context above and in the window's format here,
        // so the two descriptions have to agree.
        EXPECT_EQ(format.cStencilBits, c.ExpectedStencil);
        delete panel;
    }
}

// Draws a white triangle whose hypotenuse is a diagonal across the panel and
// reads the panel back from the screen: how many pixels are neither black
// nor white, i.e. partly covered.
int PartlyCoveredPixels(TOpenGlPanel& panel)
{
    DrawSlantedEdge();
#ifdef _WIN32
    // Wine does not show a child window's GL frames on the screen: the frame
    // is read back before the swap, resolved as the swap would.
    TWindowPixels pixels = GlBackBufferPixels(panel.Width(), panel.Height());
    // Comes after the read, because a swap leaves the back buffer's contents undefined.
    SwapBuffers(panel.DeviceContext());
#else
    SwapBuffers(panel.DeviceContext());
    // Waits for the drawing to complete before the screen is read; otherwise the pixels could be
    // those of an earlier frame.
    glFinish();
    TWindowPixels pixels = ControlPixels(&panel);
#endif
    // Any colour between the extremes counts: 0x808080 adds one, while 0x000000 and 0xFFFFFF add
    // nothing.
    int partly = 0;
    for (std::uint32_t rgb : pixels.Rgb)
        partly += rgb != 0x000000 && rgb != 0xFFFFFF;
    return partly;
}

TEST_F(GlPanelOptionsTest, SamplesGiveAMultisampledFramebufferThatSmoothsADiagonal)
{
    struct TCase {
        int Samples;
        GLint ExpectedSamples;
        bool Smoothed;
    };
    // The case without samples is the control. It shows that the edge alone gives no in-between
    // colours, so those counted with 4 samples come from multisampling.
    for (TCase c : { TCase { 0, 0, false }, TCase { 4, 4, true } }) {
        SCOPED_TRACE(std::to_string(c.Samples) + " samples");
        TOpenGlPanel* panel = InitialisedPanel([&](TOpenGlPanel& p) { p.Samples = c.Samples; });
        ASSERT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();
        EXPECT_EQ(GlInteger(GL_SAMPLES), c.ExpectedSamples);
        // GL_SAMPLE_BUFFERS is a flag rather than a count: 4 samples give 1, and 0 samples give 0.
        EXPECT_EQ(GlInteger(GL_SAMPLE_BUFFERS), c.ExpectedSamples > 0 ? 1 : 0);
        EXPECT_GT(GlInteger(GL_DEPTH_BITS), 0) << "the chooser must still give a depth buffer";
        int partly = PartlyCoveredPixels(*panel);
        if (!c.Smoothed) {
            EXPECT_EQ(partly, 0) << "an aliased edge has only black and white pixels";
        } else {
#ifndef _WIN32
            // The diagonal crosses about 200 columns: most of them have an edge pixel.
            EXPECT_GT(partly, 100) << "no smoothed pixels along the diagonal";
#endif
            // (Under Wine a child window's frames are drawn off screen, where
            // the format's samples smooth nothing: there the format and the
            // context are what is checked.)
        }
        delete panel;
    }
}

TEST_F(GlPanelOptionsTest, SrgbGivesAnSrgbCapableFramebuffer)
{
    TOpenGlPanel* panel = InitialisedPanel([](TOpenGlPanel& p) { p.sRGB = true; });
    ASSERT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();
    // This tells whether the framebuffer can hold sRGB, not whether conversion on writing is
    // switched on.
    EXPECT_EQ(GlInteger(GL_FRAMEBUFFER_SRGB_CAPABLE_EXT), GL_TRUE);
    EXPECT_GT(GlInteger(GL_DEPTH_BITS), 0);
    EXPECT_EQ(panel->InitGlError(), "");
}

TEST_F(GlPanelOptionsTest, SamplesNoFormatHasGiveNoContextAndSayWhy)
{
    TOpenGlPanel* panel = RefusedPanel([](TOpenGlPanel& p) { p.Samples = 64; });
    EXPECT_EQ(panel->RenderingContext(), nullptr);
    // 0 means that no format was set on the window at all: the panel did not settle for fewer
    // samples. A refused version differs, as there the format is set and only the context is
    // missing.
    EXPECT_EQ(GetPixelFormat(panel->DeviceContext()), 0);
    EXPECT_EQ(panel->InitGlError(),
        "No pixel format of this display offers a double-buffered RGBA window with 0 depth bits, 0 stencil bits, "
        "64 samples");
}

TEST_F(GlPanelOptionsTest, ContextVersionAndProfileAreWhatWasAskedFor)
{
    struct TCase {
        const char* Name;
        int Major;
        int Minor;
        bool Core;
        GLint ProfileBit;
    };
    // The two 4.5 cases differ only in the profile, so they show that CoreProfile alone decides
    // the profile bit.
    const TCase cases[] = {
        { "3.3 core", 3, 3, true, GL_CONTEXT_CORE_PROFILE_BIT },
        { "4.5 core", 4, 5, true, GL_CONTEXT_CORE_PROFILE_BIT },
        { "4.5 compatibility", 4, 5, false, GL_CONTEXT_COMPATIBILITY_PROFILE_BIT },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOpenGlPanel* panel = InitialisedPanel([&](TOpenGlPanel& p) {
            p.GlMajorVersion = c.Major;
            p.GlMinorVersion = c.Minor;
            p.CoreProfile = c.Core;
        });
        ASSERT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();
        EXPECT_EQ(panel->InitGlError(), "");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "after InitGl";
        GLint major = GlInteger(GL_MAJOR_VERSION);
        GLint minor = GlInteger(GL_MINOR_VERSION);
        // A driver may give a later version than the one asked for. For a 3.3 request, 4.5 passes
        // on the major number and 3.3 on the minor, while 3.2 fails.
        EXPECT_TRUE(major > c.Major || (major == c.Major && minor >= c.Minor)) << major << "." << minor;
        EXPECT_EQ(GlInteger(GL_CONTEXT_PROFILE_MASK), c.ProfileBit);
        EXPECT_EQ(panel->CoreProfileContext(), c.Core);
        // What core has, set as the defaults set it.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(GlInteger(GL_DEPTH_FUNC), GL_LESS);
        EXPECT_EQ(GlInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
        EXPECT_EQ(GlInteger(GL_BLEND_DST), GL_ONE);
        EXPECT_EQ(GlClearColor(), (std::array<GLfloat, 4> { 0, 0, 0, 0 }));
        // Core contexts have no shade model or texturing switch, and asking for them would raise
        // an error, so these are checked for compatibility only.
        if (!c.Core) {
            EXPECT_EQ(GlInteger(GL_SHADE_MODEL), GL_SMOOTH);
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        }
        // Leaves nothing pending, so the check after SetBounds sees only errors raised by the
        // resize.
        DrainGlErrors();

        // The shape changes from 200 by 150 to 240 by 120. The viewport and matrix are read
        // without running the loop, so the resize must take effect within this call.
        panel->SetBounds(10, 10, 240, 120);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "after Resize";
        EXPECT_EQ(GlViewport(), (std::array<GLint, 4> { 0, 0, 240, 120 }));
        // The aspect ratio is now 2.0 where it was 200 / 150, about 1.33, so a projection kept
        // from before the resize would not match.
        TGlMatrix expected = PerspectiveMatrix(45.0, 240.0 / 120.0, 1.0, 500.0);
        TGlMatrix4 offered = panel->ProjectionMatrix();
        // The tolerance grows with the element: 1e-6 where 0 is expected, 3e-6 where 2 is. This
        // allows for single-precision rounding in large and small elements alike.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(offered[i], expected[i], 1e-6 * (1.0 + std::fabs(expected[i]))) << "element " << i;
        // Only a compatibility context has a projection matrix of its own. It must hold the same
        // values as the panel offers to shaders through ProjectionMatrix().
        if (!c.Core) {
            TGlMatrix projection = GlMatrix(GL_PROJECTION_MATRIX);
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(projection[i], offered[i], 1e-6 * (1.0 + std::fabs(expected[i]))) << "element " << i;
        }
        delete panel;
    }
}

TEST_F(GlPanelOptionsTest, WireFrameInACoreContextSetsBothFaces)
{
    TOpenGlPanel* panel = InitialisedPanel([](TOpenGlPanel& p) {
        p.GlMajorVersion = 3;
        p.GlMinorVersion = 3;
        p.CoreProfile = true;
    });
    ASSERT_TRUE(panel->CoreProfileContext()) << panel->InitGlError();
    struct TStep {
        bool WireFrame;
        GLint Mode;
    };
    // A new context starts with GL_FILL, so the first step already needs a real change. The other
    // two show that the setting can be taken back and applied again.
    for (TStep step : { TStep { true, GL_LINE }, TStep { false, GL_FILL }, TStep { true, GL_LINE } }) {
        SCOPED_TRACE(step.WireFrame ? "WireFrame true" : "WireFrame false");
        panel->WireFrame = step.WireFrame;
        // Emptied before the repaint, so that the check after the wait covers the repaint's own GL
        // calls.
        DrainGlErrors();
        panel->Invalidate();
        // The repaint's polygon mode lands in the panel's context, current since InitGl.
        ASSERT_TRUE(RunLoopUntil([&] { return GlPolygonModes()[0] == step.Mode; }, LoopLimitMs));
        // A core context accepts a polygon mode only for GL_FRONT_AND_BACK; setting one face alone
        // would show here as GL_INVALID_ENUM.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GlPanelOptionsTest, AVersionTheDriverLacksGivesNoContextAndAMessage)
{
    // Holds two expected texts for one refusal: Message where the driver's reason is known,
    // WithoutReason where it gives none.
    struct TCase {
        int Major;
        int Minor;
        bool Core;
        const char* Message;
        const char* WithoutReason;
    };
    // The first case has a major version that does not exist, the second a real major version with
    // a minor one that does not. Between them they cover both profile names in the text.
    const TCase cases[] = {
        { 9, 9, true, "The GL driver cannot create an OpenGL 9.9 core-profile context: it does not offer that version",
            "The GL driver cannot create an OpenGL 9.9 core-profile context: it gave no reason" },
        { 4, 9, false,
            "The GL driver cannot create an OpenGL 4.9 compatibility-profile context: it does not offer that version",
            "The GL driver cannot create an OpenGL 4.9 compatibility-profile context: it gave no reason" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        TOpenGlPanel* panel = RefusedPanel([&](TOpenGlPanel& p) {
            p.GlMajorVersion = c.Major;
            p.GlMinorVersion = c.Minor;
            p.CoreProfile = c.Core;
        });
        EXPECT_EQ(panel->RenderingContext(), nullptr);
        EXPECT_EQ(wglGetCurrentContext(), nullptr) << "as after a failed wglCreateContext, nothing is current";
        // The format is chosen before the context is tried, so it stays set on the window although
        // the context was refused.
        EXPECT_GT(GetPixelFormat(panel->DeviceContext()), 0) << "the format was fine";
#ifdef _WIN32
        // Wine's driver says nothing of why it refused.
        EXPECT_EQ(panel->InitGlError(), c.WithoutReason);
#else
        EXPECT_EQ(panel->InitGlError(), c.Message);
#endif
        EXPECT_NO_THROW(RunLoopFor(50)) << "frames without a context change nothing";
        delete panel;
    }
}

TEST_F(GlPanelOptionsTest, CoreProfileWithoutAVersionGetsTheHighestCoreVersionOffered)
{
    TOpenGlPanel* panel = InitialisedPanel([](TOpenGlPanel& p) { p.CoreProfile = true; });
    ASSERT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();
    EXPECT_EQ(panel->InitGlError(), "");
    EXPECT_TRUE(panel->CoreProfileContext());
    EXPECT_EQ(GlInteger(GL_CONTEXT_PROFILE_MASK), GL_CONTEXT_CORE_PROFILE_BIT);
    GLint major = GlInteger(GL_MAJOR_VERSION);
    GLint minor = GlInteger(GL_MINOR_VERSION);
    // No version was asked for, so the lower bound is 3.2, where the core profile begins. The
    // numbers found also steer the loop below.
    EXPECT_TRUE(major > 3 || (major == 3 && minor >= 2)) << major << "." << minor;
    DrainGlErrors();
    delete panel;
    // Every listed version above the one given is one the driver refuses.
    for (std::pair<int, int> higher : CoreProfileVersions) {
        // Stops at the first entry that is not above the version given, which relies on the list
        // running from high to low. If the driver gave 4.5, only 4.6 is tried; if it gave the top
        // entry, nothing is.
        if (higher.first < major || (higher.first == major && higher.second <= minor))
            break;
        SCOPED_TRACE(std::to_string(higher.first) + "." + std::to_string(higher.second));
        delete RefusedPanel([&](TOpenGlPanel& p) {
            p.GlMajorVersion = higher.first;
            p.GlMinorVersion = higher.second;
            p.CoreProfile = true;
        });
    }
}

TEST_F(GlPanelOptionsTest, CoreProfileOfAVersionBeforeItIsRefusedByName)
{
    // 3.1 is the version just below the limit, while 2.1 and 1.0 have lower major numbers, so both
    // parts of the version comparison are exercised.
    for (std::pair<int, int> version : { std::pair { 2, 1 }, std::pair { 3, 1 }, std::pair { 1, 0 } }) {
        auto [major, minor] = version;
        SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
        TOpenGlPanel* panel = RefusedPanel([&](TOpenGlPanel& p) {
            p.GlMajorVersion = version.first;
            p.GlMinorVersion = version.second;
            p.CoreProfile = true;
        });
        EXPECT_EQ(panel->RenderingContext(), nullptr);
        EXPECT_FALSE(panel->CoreProfileContext());
        EXPECT_EQ(panel->InitGlError(),
            "The GL driver cannot create an OpenGL " + std::to_string(major) + "." + std::to_string(minor)
                + " core-profile context: the core profile begins with OpenGL 3.2");
        delete panel;
    }
}

TEST_F(GlPanelOptionsTest, DebugContextMessagesReachTheEventOrStandardError)
{
    // Declared outside the panel's set-up so that it also catches messages raised while InitGl
    // runs; the check below expects none.
    TDebugProbe probe;
    TOpenGlPanel* panel = InitialisedPanel([&](TOpenGlPanel& p) {
        p.DebugContext = true;
        p.OnGlDebugMessage = TGlDebugMessageEvent(&probe, &TDebugProbe::Received);
    });
    ASSERT_NE(panel->RenderingContext(), nullptr) << panel->InitGlError();
    EXPECT_NE(GlInteger(GL_CONTEXT_FLAGS) & GL_CONTEXT_FLAG_DEBUG_BIT, 0);
    // The text after << is evaluated only when the check fails, and then there is at least one
    // message, so front() is never called on an empty vector.
    EXPECT_TRUE(probe.Messages.empty()) << "InitGl itself raised a GL error: " << probe.Messages.front().Text;

    glEnable(0x1234); // no such capability
    // Fatal on a mismatch, because the lines below index the first message.
    ASSERT_EQ(probe.Messages.size(), 1u) << "the message must arrive inside the call that caused it";
    EXPECT_EQ(probe.LastSender, panel);
    EXPECT_EQ(probe.Messages[0].Type, static_cast<unsigned>(GL_DEBUG_TYPE_ERROR));
    EXPECT_EQ(probe.Messages[0].Source, static_cast<unsigned>(GL_DEBUG_SOURCE_API));
    EXPECT_NE(probe.Messages[0].Text.find("GL_INVALID_ENUM"), std::string::npos) << probe.Messages[0].Text;
    DrainGlErrors();

    // With no handler attached, the same mistake must be written to standard error instead.
    panel->OnGlDebugMessage = nullptr;
    std::string written = StandardErrorOf([] { glEnable(0x1234); });
    DrainGlErrors();
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // output begins with the panel's quoted name.
    EXPECT_EQ(written.rfind("'" + panel->Name() + "': GL error (high severity, message ", 0), 0u) << written;
    EXPECT_NE(written.find("GL_INVALID_ENUM"), std::string::npos) << written;
    // Still the one message from before, so the detached handler was not called again.
    EXPECT_EQ(probe.Messages.size(), 1u);
}

TEST_F(GlPanelOptionsTest, WithoutADebugContextNoMessageIsRouted)
{
    TDebugProbe probe;
    TOpenGlPanel* panel = InitialisedPanel(
        [&](TOpenGlPanel& p) { p.OnGlDebugMessage = TGlDebugMessageEvent(&probe, &TDebugProbe::Received); });
    ASSERT_NE(panel->RenderingContext(), nullptr);
    std::string written = StandardErrorOf([] { glEnable(0x1234); });
    // Read before anything clears it: without a debug context, glGetError is the only one of the
    // three places checked here where the mistake appears.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM)) << "the error itself is still raised";
    EXPECT_TRUE(probe.Messages.empty());
    EXPECT_EQ(written, "");
}

// Whether the window system offers swap control, and the late-frame
// interval (-1) with it, as told apart from the panel: the X server's GLX
// extensions, or the driver's WGL ones on Windows.
struct TSwapControl {
    // Both flags start as false, so an empty result means that neither is offered.
    bool Offered = false;
    bool Tear = false;
};

TSwapControl WindowSystemSwapControl()
{
#ifdef _WIN32
    // wglGetProcAddress works only with a current context, so a small window that is never shown
    // is made to carry one for the length of the query.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR request = TodaysRequest();
    SetPixelFormat(dc, ChoosePixelFormat(dc, &request), &request);
    HGLRC context = wglCreateContext(dc);
    wglMakeCurrent(dc, context);
    // The driver's own list, asked without the backend's wrapper of it.
    auto extensions = reinterpret_cast<const char*(WINAPI*)(HDC)>(
        reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB")));
    // A driver without this function counts as listing nothing, which leaves both flags false.
    const char* wgl = extensions ? extensions(dc) : "";
    TSwapControl control { ExtensionListed(wgl, "WGL_EXT_swap_control"),
        ExtensionListed(wgl, "WGL_EXT_swap_control_tear") };
    // The context is released before it is deleted, and the device context before its window is
    // destroyed. Nothing is current afterwards, so callers must ask before they make a panel whose
    // context they need.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return control;
#else
    // An off-screen surface has no vertical blank to wait for.
    if (RunsWithoutDisplay())
        return {};
    Display* inspection = InspectionDisplay();
    const char* glx = glXQueryExtensionsString(inspection, DefaultScreen(inspection));
    // Either extension is enough for setting an interval, but the late-frame interval has an
    // extension of its own and is recorded separately.
    return { ExtensionListed(glx, "GLX_EXT_swap_control") || ExtensionListed(glx, "GLX_MESA_swap_control"),
        ExtensionListed(glx, "GLX_EXT_swap_control_tear") };
#endif
}

TEST_F(GlPanelOptionsTest, SwapIntervalIsSetOnlyWhereTheServerOffersSwapControl)
{
    TSwapControl control = WindowSystemSwapControl();
    bool serverHasSwapControl = control.Offered;
    bool serverHasTear = control.Tear;
    // Goes into the test report, where it shows which of the branches below ran on this machine.
    RecordProperty("SwapControl", serverHasSwapControl ? "offered" : "not offered");

    // 0 swaps without waiting, 1 waits for a vertical blank, and -1 waits too but lets a late
    // frame swap at once.
    for (int interval : { 0, 1, -1 }) {
        SCOPED_TRACE("SwapInterval " + std::to_string(interval));
        int frames = 0;
        // Counts the panel's draw events through a pointer to frames. The panel is deleted at the
        // end of each round, while the counter and frames still exist.
        struct TCounter : TObject {
            int* Count;
            explicit TCounter(int* count) : Count(count) {}
            void Draw(TObject*) { ++*Count; }
        } counter(&frames);
        TOpenGlPanel* panel = InitialisedPanel([&](TOpenGlPanel& p) {
            p.SwapInterval = interval;
            p.glDraw = TNotifyEvent(&counter, &TCounter::Draw);
        });
        ASSERT_NE(panel->RenderingContext(), nullptr);
        EXPECT_EQ(ExtensionListed(wglGetExtensionsStringARB(panel->DeviceContext()), "WGL_EXT_swap_control"),
            serverHasSwapControl);
        // Where swap control is offered without the late-frame kind, -1 falls into neither branch,
        // and only the extension list and the running frames are checked for it.
        if (serverHasSwapControl && (interval >= 0 || serverHasTear)) {
            ASSERT_TRUE(panel->SwapIntervalInEffect().has_value());
            EXPECT_EQ(*panel->SwapIntervalInEffect(), interval);
        } else if (!serverHasSwapControl) {
            EXPECT_FALSE(panel->SwapIntervalInEffect().has_value());
            // Cleared so that the error read below must have been set by the refused call and not
            // by an earlier one.
            SetLastError(0);
            EXPECT_FALSE(wglSwapIntervalEXT(interval));
            EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
            EXPECT_EQ(wglGetSwapIntervalEXT(), 0);
        }
        // Whatever became of the interval, drawing must go on. Three frames show that it continues
        // after the first swap.
        EXPECT_TRUE(RunLoopUntil([&] { return frames >= 3; }, LoopLimitMs)) << "frames stopped";
        delete panel;
    }
}
}
