// The WGL-shaped calls on GLX, on a real server with Mesa: when the driver is
// loaded, how a format is chosen and numbered, the lifecycle of device and
// rendering contexts, and zero handles.
#include <gtest/gtest.h>

#include "LoopSupport.h"
#include "PixelFormatRequest.h"
#include "ProcessStats.h"
#include "ShownForm.h"
#include "XInspect.h"

#include "GlxSurface.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "OpenGL.h"
#include "OpenGlPanel.h"
#include "WinApi.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Fragments of the file names that Mesa's driver is mapped under. The first test expects no match
// before a pixel format is chosen and at least one afterwards. The second check keeps the first
// honest: if the names here no longer fitted, the first would pass without meaning anything.
const std::vector<std::string> GlDriverFiles { "libGLX_mesa", "swrast_dri", "libgallium", "_dri.so" };

// Describes every format of dc in order of number. Formats are numbered from 1, so format i ends
// up in element i - 1, which is how callers turn a chosen number into its descriptor.
std::vector<PIXELFORMATDESCRIPTOR> AllFormats(HDC dc)
{
    std::vector<PIXELFORMATDESCRIPTOR> formats;
    // With no descriptor to fill, the call only gives the highest format number, which is also the
    // number of formats.
    int count = DescribePixelFormat(dc, 1, 0, nullptr);
    for (int i = 1; i <= count; ++i) {
        PIXELFORMATDESCRIPTOR d {};
        // Describing a format returns the count too, so a count that changed on the way through is
        // noticed here.
        EXPECT_EQ(DescribePixelFormat(dc, i, sizeof d, &d), count);
        formats.push_back(d);
    }
    return formats;
}

// Gives each test a shown form with a plain panel on it, whose window the device contexts are made
// for. No pixel format is set yet. Tests that need one go through ReadyDeviceContext, and those
// about the state before a format call GetDC themselves.
class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DisplayAvailable());
        Form = new TForm(Application);
        Form->SetBounds(60, 60, 300, 200);
        Form->SetCaption("GlContextTest");
        Panel = new TPanel(Form);
        Panel->SetBounds(10, 10, 120, 90);
        Panel->SetParent(Form);
        // The later calls work on the panel's real X window, so a form that never gets onto the
        // screen ends the test here.
        ASSERT_TRUE(ShowUntilViewable(*Form));
    }
    void TearDown() override
    {
        // The panel was constructed with the form as its owner, so it is not deleted separately.
        delete Form;
        Application->OnIdle = nullptr;
    }

    // A device context with the panel's format set.
    HDC ReadyDeviceContext()
    {
        HDC dc = GetDC(Panel->Handle());
        PIXELFORMATDESCRIPTOR request = PixelFormatRequest(PanelPixelFormatFlags, 32);
        int format = ChoosePixelFormat(dc, &request);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and cannot be used
        // in a function that returns one. Callers get dc back even if a step failed.
        EXPECT_GT(format, 0) << "no pixel format: is GLX available on " << std::getenv("DISPLAY") << "?";
        EXPECT_TRUE(SetPixelFormat(dc, format, &request));
        return dc;
    }

    // Null until SetUp has made it. gtest runs TearDown even after a fatal failure in SetUp, and
    // deleting a null form does nothing.
    TForm* Form = nullptr;
    TPanel* Panel = nullptr;
};

// Kept first: it needs a process in which nothing has touched GLX yet (ctest
// runs each test in a process of its own).
TEST_F(GlContextTest, NoGlDriverIsLoadedBeforeAPixelFormatIsChosen)
{
    // An OpenGL panel that is only created, shown and invalidated must not load the driver, and
    // neither may the calls on null handles or on a device context without a format that follow.
    auto* glPanel = new TOpenGlPanel(Form);
    glPanel->SetBounds(140, 10, 100, 100);
    glPanel->SetParent(Form);
    glPanel->Invalidate();
    RunLoopFor(100);
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_FALSE(wglDeleteContext(nullptr));
    HDC dc = GetDC(Panel->Handle());
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(SwapBuffers(dc)) << "no format set yet";
    EXPECT_EQ(GetPixelFormat(dc), 0);
    // Deleted before the mapped files are looked at, so that taking the panel down is covered by
    // the check as well.
    delete glPanel;
    // Compared with an empty list instead of testing for emptiness, so that a failure prints which
    // files were mapped.
    EXPECT_EQ(MappedFilesMatching(getpid(), GlDriverFiles), std::vector<std::string> {});

    PIXELFORMATDESCRIPTOR request = PixelFormatRequest(PanelPixelFormatFlags, 32);
    EXPECT_GT(ChoosePixelFormat(dc, &request), 0);
    EXPECT_NE(MappedFilesMatching(getpid(), GlDriverFiles), std::vector<std::string> {})
        << "choosing a format should have loaded the driver (is the check still looking at the right files?)";
    ReleaseDC(Panel->Handle(), dc);
}

// Which format is closest is the chooser's table test; here, on the real
// server, the number ChoosePixelFormat gives names a format of this device
// context with what was asked for, and a depth buffer.
TEST_F(GlContextTest, ChoosePixelFormatNamesAFormatWithWhatWasAsked)
{
    HDC dc = GetDC(Panel->Handle());
    std::vector<PIXELFORMATDESCRIPTOR> formats = AllFormats(dc);
    ASSERT_FALSE(formats.empty());
    struct TCase {
        const char* Name;
        PIXELFORMATDESCRIPTOR Request;
    };
    const TCase cases[] = {
        { "the panel's request", PixelFormatRequest(PanelPixelFormatFlags, 32) },
        { "16 colour bits", PixelFormatRequest(PanelPixelFormatFlags, 16) },
        { "24 colour bits, 16 depth bits", PixelFormatRequest(PanelPixelFormatFlags, 24, 16) },
        { "single-buffered", PixelFormatRequest(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 24) },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int index = ChoosePixelFormat(dc, &c.Request);
        ASSERT_GT(index, 0);
        ASSERT_LE(index, static_cast<int>(formats.size()));
        // Numbers start at 1 and the vector at 0. The two assertions above keep this index within
        // the vector.
        const PIXELFORMATDESCRIPTOR& chosen = formats[static_cast<std::size_t>(index) - 1];
        // Every flag asked for must be there. The format may have others besides.
        EXPECT_EQ(chosen.dwFlags & c.Request.dwFlags, c.Request.dwFlags) << "flags " << chosen.dwFlags;
        EXPECT_EQ(chosen.iPixelType, PFD_TYPE_RGBA);
        // A request for 0 depth bits still has to get a depth buffer of at least 1 bit, and a
        // request for 16 must get 16 or more.
        EXPECT_GE(chosen.cDepthBits, std::max<int>(1, c.Request.cDepthBits)) << "Mesa offers depth buffers";
        EXPECT_EQ(ChoosePixelFormat(dc, &c.Request), index) << "the same request chose another format";
    }
    ReleaseDC(Panel->Handle(), dc);
}

// The screen's default visual has a stencil buffer, which the panel does
// not ask for and which would slow every frame (its depth buffer could no
// longer be cleared alone): the panel gets a format without one, and a
// window of that format's visual.
TEST_F(GlContextTest, PanelRequestGetsNoStencilBufferNotAskedFor)
{
    // Read before any format is set, so this is the visual the window was first created with.
    XWindowAttributes before {};
    ASSERT_TRUE(XGetWindowAttributes(InspectionDisplay(), XWindowOf(Panel->Handle()), &before));
    VisualID firstVisual = XVisualIDFromVisual(before.visual);
    int formatCount = GlxPixelFormatCount(X11Display(), X11Screen());
    bool firstVisualHasStencil = false;
    for (int i = 1; i <= formatCount; ++i) {
        const TGlxPixelFormat* format = GlxPixelFormat(X11Display(), X11Screen(), i);
        // Several formats can share one visual. A single one with a stencil buffer on the window's
        // visual is enough for the test to have something to avoid.
        firstVisualHasStencil = firstVisualHasStencil || (format->Visual == firstVisual && format->Description.cStencilBits > 0);
    }
    // If the first visual had no such format, keeping it would be a correct choice, and the last
    // expectation below would fail without cause.
    if (!firstVisualHasStencil)
        GTEST_SKIP() << "this server's default visual has no format with a stencil buffer";
    HDC dc = ReadyDeviceContext();
    PIXELFORMATDESCRIPTOR format {};
    ASSERT_GT(DescribePixelFormat(dc, GetPixelFormat(dc), sizeof format, &format), 0);
    EXPECT_EQ(format.cStencilBits, 0);
    EXPECT_EQ(format.cAccumBits, 0);
    EXPECT_EQ(format.cDepthBits, 24);
    const TGlxPixelFormat* chosen = GlxPixelFormat(X11Display(), X11Screen(), GetPixelFormat(dc));
    ASSERT_NE(chosen, nullptr);
    XWindowAttributes now {};
    // An X window's visual is fixed when it is created, so another visual means another X window.
    // The panel is therefore asked for its window again instead of reusing the one read at the
    // start.
    ASSERT_TRUE(XGetWindowAttributes(InspectionDisplay(), XWindowOf(Panel->Handle()), &now));
    EXPECT_EQ(XVisualIDFromVisual(now.visual), chosen->Visual);
    EXPECT_NE(chosen->Visual, firstVisual) << "the window kept a visual whose format has a stencil buffer";
    ReleaseDC(Panel->Handle(), dc);
}

// The chooser asks GLX as little as it can; whatever it asks, it must pick
// the very format that describing every one of them and taking the closest
// would, for any request and whichever visual the window already has.
TEST_F(GlContextTest, ChoosePixelFormatPicksWhatDescribingEveryFormatWould)
{
    // Takes the request by value and changes the copy, so panel stays as it is for the cases after
    // it.
    auto with = [](PIXELFORMATDESCRIPTOR request, auto change) {
        change(request);
        return request;
    };
    const PIXELFORMATDESCRIPTOR panel = PixelFormatRequest(PanelPixelFormatFlags, 32);
    struct TCase {
        const char* Name;
        PIXELFORMATDESCRIPTOR Request;
    };
    const TCase cases[] = {
        { "the panel's request", panel },
        { "16 colour bits", PixelFormatRequest(PanelPixelFormatFlags, 16) },
        { "30 colour bits", PixelFormatRequest(PanelPixelFormatFlags, 30) },
        { "64 colour bits", PixelFormatRequest(PanelPixelFormatFlags, 64) },
        { "no colour bits", PixelFormatRequest(PanelPixelFormatFlags, 0) },
        { "24 depth bits", PixelFormatRequest(PanelPixelFormatFlags, 24, 24) },
        { "16 depth bits", PixelFormatRequest(PanelPixelFormatFlags, 24, 16) },
        { "32 depth bits", PixelFormatRequest(PanelPixelFormatFlags, 32, 32) },
        { "more depth than any format", PixelFormatRequest(PanelPixelFormatFlags, 32, 255) },
        { "8 alpha bits", PixelFormatRequest(PanelPixelFormatFlags, 32, 24, 8) },
        { "8 stencil bits", with(panel, [](auto& r) { r.cStencilBits = 8; }) },
        { "accumulation bits", with(panel, [](auto& r) { r.cAccumBits = 64; }) },
        { "an auxiliary buffer", with(panel, [](auto& r) { r.cAuxBuffers = 1; }) },
        { "stereo", with(panel, [](auto& r) { r.dwFlags |= PFD_STEREO; }) },
        { "single-buffered", PixelFormatRequest(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 24) },
        { "a bitmap", PixelFormatRequest(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, 24) },
        { "window and bitmap", PixelFormatRequest(PanelPixelFormatFlags | PFD_DRAW_TO_BITMAP, 24) },
        { "colour index", with(panel, [](auto& r) { r.iPixelType = PFD_TYPE_COLORINDEX; }) },
    };
    // Chosen on a connection of their own, whose formats nothing else has
    // described: the chooser goes by what it learnt itself. The formats are
    // then described anew, every attribute read, on the program's connection.
    Display* choosing = XOpenDisplay(nullptr);
    ASSERT_NE(choosing, nullptr);
    int screen = DefaultScreen(choosing);
    VisualID defaultVisual = XVisualIDFromVisual(DefaultVisual(choosing, screen));
    // The panel's own choice supplies the second window visual, one that the chooser itself
    // prefers. The third, 0, is the ID of no visual at all.
    int panelFormat = GlxChoosePixelFormat(choosing, screen, panel, defaultVisual);
    ASSERT_GT(panelFormat, 0);
    VisualID panelVisual = GlxPixelFormat(choosing, screen, panelFormat)->Visual;
    const VisualID windowVisuals[] = { defaultVisual, panelVisual, 0 };
    // 18 requests with 3 window visuals each give 54 choices, stored request by request. The
    // checking loops below must run in this same order, because a choice is matched to its request
    // by position only.
    std::vector<int> chosen;
    for (const TCase& c : cases)
        for (VisualID visual : windowVisuals)
            chosen.push_back(GlxChoosePixelFormat(choosing, screen, c.Request, visual));

    Display* display = X11Display();
    std::vector<TPixelFormat> all;
    // Starts only after all choices are made. Format i lands in element i - 1, the order in which
    // ClosestPixelFormat's answer is compared with the chooser's number.
    for (int i = 1; i <= GlxPixelFormatCount(display, screen); ++i)
        all.push_back(*GlxPixelFormat(display, screen, i));
    XCloseDisplay(choosing);
    auto next = chosen.begin();
    for (const TCase& c : cases) {
        for (VisualID visual : windowVisuals) {
            SCOPED_TRACE(std::string(c.Name) + ", window visual " + std::to_string(visual));
            // Moves on exactly once for each pair, even when the comparison fails, since EXPECT
            // does not leave the loop. One wrong choice therefore does not shift the ones after
            // it.
            EXPECT_EQ(*next++, ClosestPixelFormat(all, c.Request, visual));
        }
    }
}

TEST_F(GlContextTest, FormatsAreNumberedFromOneInAStableOrder)
{
    HDC dc = GetDC(Panel->Handle());
    int count = DescribePixelFormat(dc, 1, 0, nullptr);
    ASSERT_GT(count, 0);
    PIXELFORMATDESCRIPTOR d {};
    // 0 and count + 1 are the nearest numbers outside the valid range on either side, and both are
    // answered with 0.
    EXPECT_EQ(DescribePixelFormat(dc, 0, sizeof d, &d), 0);
    EXPECT_EQ(DescribePixelFormat(dc, count + 1, sizeof d, &d), 0);
    std::vector<PIXELFORMATDESCRIPTOR> first = AllFormats(dc);
    std::vector<PIXELFORMATDESCRIPTOR> second = AllFormats(dc);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Bytes can be compared directly: 8 bytes of size, version and flags, 20 single-byte
        // fields and three 4-byte masks make 40, with no padding between them.
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof first[i]), 0) << "format " << i + 1;
        EXPECT_EQ(first[i].nSize, 40);
        EXPECT_EQ(first[i].nVersion, 1);
    }
    ReleaseDC(Panel->Handle(), dc);
}

// A second SetPixelFormat is refused even for the very format already set, and the refusal leaves
// that format in place.
TEST_F(GlContextTest, PixelFormatIsSetOnce)
{
    HDC dc = ReadyDeviceContext();
    int format = GetPixelFormat(dc);
    ASSERT_GT(format, 0);
    PIXELFORMATDESCRIPTOR request = PixelFormatRequest(PanelPixelFormatFlags, 32);
    EXPECT_FALSE(SetPixelFormat(dc, format, &request));
    EXPECT_EQ(GetPixelFormat(dc), format);
    EXPECT_EQ(GetDC(Panel->Handle()), dc) << "one device context per window";
    EXPECT_EQ(ReleaseDC(Panel->Handle(), dc), 1);
}

TEST_F(GlContextTest, LegacyContextRunsFixedFunctionCallsAndIsReleasedByZeroHandles)
{
    HDC dc = ReadyDeviceContext();
    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    EXPECT_EQ(wglGetCurrentContext(), rc);
    EXPECT_EQ(wglGetCurrentDC(), dc);
    ASSERT_NE(glGetString(GL_VERSION), nullptr);
    // Drops errors left from before, so that the check further down speaks only of the
    // fixed-function calls between.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPolygonMode(GL_FRONT, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.5, 1.0, 500.0);
    // Matrix modes and glBegin do not exist in a core profile and would raise errors there. One
    // vertex makes no triangle, so nothing is drawn. glGetError may only be asked after glEnd.
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "fixed-function calls fail in this context";
    EXPECT_TRUE(SwapBuffers(dc));

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(glGetString(GL_VERSION), nullptr) << "GL calls without a context must be no-ops";
    // Has no result to check: that it returns without a current context is the test.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(wglDeleteContext(rc));
    ReleaseDC(Panel->Handle(), dc);
}

// The order matters: the context is current on the window when the window goes. Afterwards the
// device context answers as one without a format, while the rendering context still exists and can
// be deleted.
TEST_F(GlContextTest, WindowDestroyedUnderADeviceContextLeavesItDead)
{
    HDC dc = ReadyDeviceContext();
    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));

    Panel->SetParent(nullptr); // takes the window away

    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "the context stayed bound to a destroyed window";
    EXPECT_FALSE(SwapBuffers(dc));
    EXPECT_FALSE(wglMakeCurrent(dc, rc));
    EXPECT_EQ(GetPixelFormat(dc), 0);
    // Dead or not, the device context still has to be given back. Its window is gone, so it is
    // released with a null window handle.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    EXPECT_TRUE(wglDeleteContext(rc));
    Panel->SetParent(Form);
}

// Null handles come first, then a live device context whose window has no format yet, given a null
// request and format numbers out of range.
TEST_F(GlContextTest, ZeroHandlesGiveZeroOrFalse)
{
    PIXELFORMATDESCRIPTOR request = PixelFormatRequest(PanelPixelFormatFlags, 32);
    PIXELFORMATDESCRIPTOR d {};
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);
    EXPECT_EQ(ChoosePixelFormat(nullptr, &request), 0);
    EXPECT_FALSE(SetPixelFormat(nullptr, 1, &request));
    EXPECT_EQ(DescribePixelFormat(nullptr, 1, sizeof d, &d), 0);
    EXPECT_EQ(GetPixelFormat(nullptr), 0);
    EXPECT_FALSE(SwapBuffers(nullptr));
    EXPECT_EQ(wglCreateContext(nullptr), nullptr);
    // Not an error like its neighbours: two null handles ask for the current context to be
    // released, which succeeds even when none is current.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_FALSE(wglDeleteContext(nullptr));

    HDC dc = GetDC(Panel->Handle());
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "a context before the window has a format";
    EXPECT_EQ(ChoosePixelFormat(dc, nullptr), 0);
    EXPECT_FALSE(SetPixelFormat(dc, 0, &request));
    // The count plus 1 is the first number past the last format.
    EXPECT_FALSE(SetPixelFormat(dc, DescribePixelFormat(dc, 1, 0, nullptr) + 1, &request));
    ReleaseDC(Panel->Handle(), dc);
}
}
