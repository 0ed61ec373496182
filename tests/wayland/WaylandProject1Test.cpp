// The demo program as its user meets it on Wayland: the built Project1 runs
// as a child process on a weston of this test's own, and everything is
// checked from outside, through the compositor's scene graph and screenshots
// and /proc.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "Messages.h"
#include "ProcessStats.h"
#include "Project1Looks.h"
#include "WaitUntil.h"
#include "WestonServer.h"
#include "WindowPixels.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

const std::string Project1Path = GLPANEL_BINARY_DIR "/Project1";

// Sanitizer builds start several times slower; the bounds leave room for them.
constexpr auto StartLimit = 30s;
constexpr auto ExitLimit = 15s;

TRect RectOf(const TWestonView& view) { return TRect { view.Left, view.Top, view.Right(), view.Bottom() }; }

bool StrictlyContains(const TWestonView& outer, const TWestonView& inner)
{
    return outer.Left < inner.Left && outer.Top < inner.Top && outer.Right() > inner.Right()
        && outer.Bottom() > inner.Bottom();
}

// Where the compositor shows Project1's form: its content (the top-level
// surface, the client area), its frame and content together (the box of
// the program's views but the frame's shadow, the one view around the
// content, and the cursor), and the children inside the content (Project1
// has one, its panel).
struct TFormOnScreen {
    TWestonView Content;
    TRect FrameAndContent;
    std::vector<TWestonView> ChildrenInContent;
};

std::optional<TFormOnScreen> FormOnScreen(const TWestonSceneGraph& graph, pid_t pid)
{
    std::optional<TWestonView> content = graph.TopLevel("Form1");
    if (!content || content->Pid != pid)
        return std::nullopt;
    TFormOnScreen form { *content, RectOf(*content), {} };
    for (const TWestonView& view : graph.ViewsOf(pid)) {
        if (view.IsCursor() || StrictlyContains(view, *content) || view.Role != "wl_subsurface")
            continue;
        TRect r = RectOf(view);
        form.FrameAndContent = TRect { std::min(form.FrameAndContent.Left, r.Left), std::min(form.FrameAndContent.Top, r.Top),
            std::max(form.FrameAndContent.Right, r.Right), std::max(form.FrameAndContent.Bottom, r.Bottom) };
        if (r.Left >= content->Left && r.Top >= content->Top && r.Right <= content->Right() && r.Bottom <= content->Bottom())
            form.ChildrenInContent.push_back(view);
    }
    return form;
}

bool SamePlaces(const TFormOnScreen& a, const TFormOnScreen& b)
{
    auto same = [](const TRect& p, const TRect& q) {
        return p.Left == q.Left && p.Top == q.Top && p.Right == q.Right && p.Bottom == q.Bottom;
    };
    if (!same(RectOf(a.Content), RectOf(b.Content)) || !same(a.FrameAndContent, b.FrameAndContent)
        || a.ChildrenInContent.size() != b.ChildrenInContent.size())
        return false;
    for (std::size_t i = 0; i < a.ChildrenInContent.size(); ++i)
        if (!same(RectOf(a.ChildrenInContent[i]), RectOf(b.ChildrenInContent[i])))
            return false;
    return true;
}

// Project1 started on a compositor, awaited until its form and panel are
// on screen with the panel's caption painted.
class TProject1OnWeston {
public:
    TProject1OnWeston(const TWestonServer& server, const TEnvironmentChanges& environment)
        : FServer(server)
        , FProgram(Project1Path, {}, environment)
    {
    }

    // Success once shown; otherwise says what was missing.
    ::testing::AssertionResult WaitUntilShown()
    {
        ::testing::AssertionResult shown = WaitUntil(
            [&] {
                if (!FProgram.Running())
                    return true;
                std::optional<TFormOnScreen> form = FormOnScreen(FServer.SceneGraph(), FProgram.Pid());
                if (!form || form->ChildrenInContent.size() != 1)
                    return false;
                Form = *form;
                if (PanelPixels().DarkInkBounds().Width() == 0)
                    return false;
                // The screenshot made weston repaint, which places views the
                // scene graph may have shown where they were before.
                std::optional<TFormOnScreen> after = FormOnScreen(FServer.SceneGraph(), FProgram.Pid());
                return after && SamePlaces(*after, Form);
            },
            StartLimit);
        if (!FProgram.Running())
            return ::testing::AssertionFailure() << "Project1 ended during start-up: "
                                                 << FProgram.WaitForExit(ExitLimit).value_or(TExitStatus {}).Describe()
                                                 << "\nstderr: " << FProgram.StandardError();
        if (!shown)
            return ::testing::AssertionFailure()
                << "no top-level 'Form1' of Project1 with one child and a caption painted on it; stderr: "
                << FProgram.StandardError() << "\nweston: " << FServer.Log().substr(0, 2000);
        return ::testing::AssertionSuccess();
    }

    const TWestonView& Panel() const { return Form.ChildrenInContent.front(); }
    TWindowPixels PanelPixels() const { return PixelsOfImage(FServer.Screenshot(), RectOf(Panel())); }
    TWindowPixels ContentPixels() const { return PixelsOfImage(FServer.Screenshot(), RectOf(Form.Content)); }
    TChildProcess& Program() { return FProgram; }

    TFormOnScreen Form;

private:
    const TWestonServer& FServer;
    TChildProcess FProgram;
};

void ExpectEndsWithStatus(TChildProcess& program, int code)
{
    std::optional<TExitStatus> status = program.WaitForExit(ExitLimit);
    ASSERT_TRUE(status.has_value()) << "still running " << ExitLimit.count() << " s later";
    EXPECT_TRUE(status->Exited && status->Code == code) << status->Describe() << "\nstderr: " << program.StandardError();
}

// One compositor for the suite's program runs that leave it as they found it.
class Project1OnWeston : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Server = std::make_unique<TWestonServer>(); }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(Server) << "no compositor: the suite's set-up could not start weston";
        Project1 = std::make_unique<TProject1OnWeston>(*Server, Server->Environment());
        ASSERT_TRUE(Project1->WaitUntilShown());
    }

    static inline std::unique_ptr<TWestonServer> Server;
    std::unique_ptr<TProject1OnWeston> Project1;
};

}

TEST_F(Project1OnWeston, ShowsOneFormWhoseFrameAndContentTogetherAre870By640)
{
    const TFormOnScreen& form = Project1->Form;
    EXPECT_EQ(form.FrameAndContent.Width(), 870);
    EXPECT_EQ(form.FrameAndContent.Height(), 640);
    // libdecor's frame is a title bar above the content, with no border at
    // the sides or below: the client area is as wide and ends where it does.
    EXPECT_EQ(form.Content.Width, 870);
    EXPECT_EQ(form.Content.Bottom(), form.FrameAndContent.Bottom);
    int topLevels = 0;
    for (const TWestonView& view : Server->SceneGraph().ViewsOf(Project1->Program().Pid()))
        topLevels += view.Role == "xdg_toplevel";
    EXPECT_EQ(topLevels, 1);
}

TEST_F(Project1OnWeston, HoldsThePanel185By201At116And52InTheContent)
{
    const TWestonView& panel = Project1->Panel();
    EXPECT_EQ(panel.Left - Project1->Form.Content.Left, 116);
    EXPECT_EQ(panel.Top - Project1->Form.Content.Top, 52);
    EXPECT_EQ(panel.Width, 185);
    EXPECT_EQ(panel.Height, 201);
}

TEST_F(Project1OnWeston, PanelFaceIsButtonFaceWithTheCaptionCentred)
{
    ExpectFlatPanelWithCentredCaption(Project1->PanelPixels());
}

TEST_F(Project1OnWeston, FormAroundThePanelIsButtonFace)
{
    TWindowPixels pixels = Project1->ContentPixels();
    ASSERT_EQ(pixels.Width, 870);
    const int bottom = pixels.Height - 1;
    const TPoint samples[] = { { 0, 0 }, { 5, 5 }, { 100, 100 }, { 400, 300 }, { 869, bottom }, { 116 + 200, 52 + 100 },
        { 115, 52 }, { 116, 51 } };
    for (TPoint p : samples)
        EXPECT_EQ(pixels.At(p.X, p.Y), Project1ButtonFace) << "form pixel (" << p.X << ", " << p.Y << ")";
}

TEST_F(Project1OnWeston, IdlesWithoutUsingTheProcessor)
{
    const pid_t pid = Project1->Program().Pid();
    std::this_thread::sleep_for(200ms); // let the last start-up events be handled
    double before = ProcessCpuSeconds(pid);
    // A spin shows within a second or two, a timer waking the program
    // needlessly in 3 s as a few ticks of 10 ms; 10 s of idling is the
    // benchmark's.
    std::this_thread::sleep_for(3s);
    double used = ProcessCpuSeconds(pid) - before;
    EXPECT_LT(used, 0.025) << "CPU seconds used in 3 s of idling";
    ASSERT_TRUE(Project1->Program().Running());
}

TEST_F(Project1OnWeston, NeverLoadsAGlDriver)
{
    ExpectNoGlDriverMapped(Project1->Program().Pid(), "once the window is painted");
}

TEST(Project1OnWestonByDefault, IsChosenWhereWaylandDisplayNamesACompositorWithXdgShell)
{
    TWestonServer server;
    TEnvironmentChanges environment = server.Environment();
    environment["GLPANEL_WINDOW_SYSTEM"] = std::nullopt;
    TProject1OnWeston project1(server, environment);
    EXPECT_TRUE(project1.WaitUntilShown()) << "with no DISPLAY and GLPANEL_WINDOW_SYSTEM unset";
}

TEST(Project1OnWestonKilled, EndsWithStatus1NamingTheDisplay)
{
    TWestonServer server;
    TProject1OnWeston project1(server, server.Environment());
    ASSERT_TRUE(project1.WaitUntilShown());
    server.Kill();
    ExpectEndsWithStatus(project1.Program(), 1);
    const std::string expected = LayerMessage(TMessageId::CompositorConnectionLost, server.SocketName());
    EXPECT_NE(project1.Program().StandardError().find(expected), std::string::npos)
        << "stderr: " << project1.Program().StandardError() << "\nexpected to contain: " << expected;
    EXPECT_EQ(project1.Program().StandardOutput(), "");
}

namespace {
// Project1 on weston's x11-backend, where the pointer reaches the frame's
// buttons: 32 pixels wide at the title bar's right end, close rightmost,
// maximise beside it.
class Project1OnWestonWithASeat : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Xvfb = std::make_unique<TXvfbServer>();
        Server = std::make_unique<TWestonServer>(Xvfb->DisplayName());
    }
    static void TearDownTestSuite()
    {
        Server.reset();
        Xvfb.reset();
    }

    void SetUp() override
    {
        // weston places the content, not the frame, inside the output: a
        // title bar may be left above its top edge, out of the pointer's
        // reach. Such a start is tried again.
        ASSERT_TRUE(Server) << "no compositor: the suite's set-up could not start weston";
        for (int attempt = 0; attempt < 8 && !Project1; ++attempt) {
            Project1 = std::make_unique<TProject1OnWeston>(*Server, Server->Environment());
            ASSERT_TRUE(Project1->WaitUntilShown());
            if (Project1->Form.FrameAndContent.Top < 0)
                Project1.reset();
        }
        ASSERT_TRUE(Project1) << "the title bar was off the output in every start";
    }

    void ClickTitleBarButton(int fromTheRight)
    {
        const TRect& frame = Project1->Form.FrameAndContent;
        Server->Click(frame.Right - 16 - 32 * fromTheRight, (frame.Top + Project1->Form.Content.Top) / 2);
    }

    static inline std::unique_ptr<TXvfbServer> Xvfb;
    static inline std::unique_ptr<TWestonServer> Server;
    std::unique_ptr<TProject1OnWeston> Project1;
};
}

TEST_F(Project1OnWestonWithASeat, EndsWithStatus0WhenTheFramesCloseButtonIsClicked)
{
    ClickTitleBarButton(0);
    ExpectEndsWithStatus(Project1->Program(), 0);
    EXPECT_EQ(Project1->Program().StandardError(), "");
    EXPECT_EQ(Project1->Program().StandardOutput(), "");
    EXPECT_FALSE(Server->SceneGraph().TopLevel("Form1").has_value()) << "a window outlived the program";
}

TEST_F(Project1OnWestonWithASeat, MaximisedByItsFramePaintsTheNewAreaAndStillLoadsNoGlDriver)
{
    ClickTitleBarButton(1);
    // weston moves a client's subsurfaces at its next repaint after the
    // client's commit: until then the scene graph shows them where they were.
    std::optional<TFormOnScreen> form;
    ASSERT_TRUE(WaitUntil(
        [&] {
            form = FormOnScreen(Server->SceneGraph(), Project1->Program().Pid());
            return form && form->FrameAndContent.Width() == TWestonServer::OutputWidth
                && form->ChildrenInContent.size() == 1 && form->ChildrenInContent[0].Left - form->Content.Left == 116
                && form->ChildrenInContent[0].Top - form->Content.Top == 52;
        },
        10s))
        << "the form did not fill the output's width, with its panel at (116, 52), after its maximise button was "
           "clicked";
    Project1->Form = *form;
    // The area the form has gained is painted in the form's colour, the panel
    // as before.
    TWindowPixels content;
    EXPECT_TRUE(WaitUntil(
        [&] {
            content = Project1->ContentPixels();
            return content.At(content.Width - 1, content.Height - 1) == Project1ButtonFace;
        },
        5s))
        << "the area the form gained is not in its colour";
    const TPoint gained[] = { { 900, 10 }, { content.Width - 1, 300 }, { 400, content.Height - 1 } };
    for (TPoint p : gained)
        EXPECT_EQ(content.At(p.X, p.Y), Project1ButtonFace) << "form pixel (" << p.X << ", " << p.Y << ")";
    ExpectFlatPanelWithCentredCaption(Project1->PanelPixels());
    ExpectNoGlDriverMapped(Project1->Program().Pid(), "after the form was resized and painted again");
}

TEST(Project1WithoutAUsableCompositor, SaysWhyNamingTheDisplayAndExitsWithStatus1)
{
    // A runtime folder of the test's own, where no compositor listens.
    std::string empty = (std::filesystem::temp_directory_path() / "glpanel-no-weston-XXXXXX").string();
    ASSERT_NE(mkdtemp(empty.data()), nullptr);
    TWestonServer fullscreen({}, TWestonShell::FullscreenOnly);
    struct TCase {
        const char* Name;
        std::string RuntimeDirectory;
        std::optional<std::string> Display;
        std::string Expected;
    };
    const TCase cases[] = {
        { "WAYLAND_DISPLAY unset", empty, std::nullopt, LayerMessage(TMessageId::CannotConnectToCompositor, "wayland-0") },
        { "WAYLAND_DISPLAY names no compositor", empty, "glpanel-absent",
            LayerMessage(TMessageId::CannotConnectToCompositor, "glpanel-absent") },
        { "a compositor without xdg-shell", fullscreen.RuntimeDirectory(), fullscreen.SocketName(),
            LayerMessage(TMessageId::CompositorWithoutXdgShell, fullscreen.SocketName()) },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEnvironmentChanges environment = LeakCheckerOptions();
        environment["GLPANEL_WINDOW_SYSTEM"] = "wayland";
        environment["XDG_RUNTIME_DIR"] = c.RuntimeDirectory;
        environment["WAYLAND_DISPLAY"] = c.Display;
        environment["WAYLAND_SOCKET"] = std::nullopt;
        TChildProcess program(Project1Path, {}, environment);
        ExpectEndsWithStatus(program, 1);
        EXPECT_NE(program.StandardError().find(c.Expected), std::string::npos)
            << "stderr: " << program.StandardError() << "\nexpected to contain: " << c.Expected;
        EXPECT_EQ(program.StandardOutput(), "");
    }
    std::filesystem::remove_all(empty);
}
