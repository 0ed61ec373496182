// An X server without the GLX extension: the demo program neither needs nor
// misses it, and a panel asked to render gets no context but keeps its loop.
#include "GlPanelFixture.h"
#include "ChildProcess.h"
#include "LoopSupport.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "Forms.h"
#include "GlDiagnosis.h"
#include "OpenGlPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {
// These arguments start the server with the GLX extension switched off, for every test in this
// program.
auto* const NoGlxServer = ::testing::AddGlobalTestEnvironment(
    new TXvfbEnvironment({ "-extension", "GLX" }));

TEST(NoGlx, Project1RunsAndClosesAsUsual)
{
    std::string display = TXvfbEnvironment::DisplayName();
    ASSERT_FALSE(display.empty());
    // Watching starts before the program does, so its window cannot be mapped unnoticed.
    TClientWatch watch(display);
    TChildProcess program(ProjectProgramPath("Project1"), {}, OnDisplay(display));
    Window window = watch.WaitForTopLevelMap(10s);
    ASSERT_NE(window, 0u) << "Project1 mapped no window; its stderr: " << program.StandardError();
    // Gives the program some time to run with its window up, so that a complaint made then also
    // shows in the empty stderr expected below.
    std::this_thread::sleep_for(300ms);

    watch.RequestClose(window);
    std::optional<TExitStatus> status = program.WaitForExit(5s);

    ASSERT_TRUE(status.has_value()) << "Project1 did not close";
    EXPECT_TRUE(status->Exited) << status->Describe();
    EXPECT_EQ(status->Code, 0);
    EXPECT_EQ(program.StandardError(), "");
}

TEST(NoGlx, CubeDemoSaysOpenGlIsNotAvailableAndFailsWithinASecond)
{
    std::string display = TXvfbEnvironment::DisplayName();
    ASSERT_FALSE(display.empty());
    // Taken before the process is started, so the measured second includes its start. The wait
    // itself is longer than the limit: an exit after 3 s still yields a status, and fails on the
    // time alone.
    auto started = std::chrono::steady_clock::now();
    TChildProcess program(ProjectProgramPath("CubeDemo"), {}, OnDisplay(display));
    std::optional<TExitStatus> status = program.WaitForExit(10s);
    auto took = std::chrono::steady_clock::now() - started;

    ASSERT_TRUE(status.has_value()) << "CubeDemo still runs 10 s after starting on a server without GLX";
    EXPECT_LE(took, 1000ms);
    EXPECT_TRUE(status->Exited) << status->Describe();
    EXPECT_EQ(status->Code, 1);
    EXPECT_NE(program.StandardError().find("CubeDemo: OpenGL is not available on display '" + display
                  + "': the display offers no OpenGL pixel format"),
        std::string::npos)
        << "stderr was: " << program.StandardError();
}

// Records what the panel's loop does: frames with their latest sender, and the text of any
// exception that reaches the application.
class TFrameCounter : public TObject {
public:
    void Draw(TObject* sender)
    {
        ++Frames;
        LastSender = sender;
    }
    void Error(TObject*, const Exception& error) { Errors.push_back(error.Message()); }

    long Frames = 0;
    TObject* LastSender = nullptr;
    std::vector<std::string> Errors;
};

TEST(NoGlx, PanelGetsNoContextAndItsLoopKeepsRunning)
{
    ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
    TFrameCounter counter;
    Application->OnException = TExceptionEvent(&counter, &TFrameCounter::Error);
    TShownGlPanel shown = ShowGlPanelOnNewForm(TNotifyEvent(&counter, &TFrameCounter::Draw));
    TForm* form = shown.Form;
    TOpenGlPanel* panel = shown.Panel;

    EXPECT_NO_THROW(panel->InitGl());
    EXPECT_EQ(panel->RenderingContext(), nullptr);
    // The same reason that CubeDemo prints after the display's name in the test above.
    EXPECT_EQ(GlContextFailure(*panel), "the display offers no OpenGL pixel format");
    // Even without a context the panel holds the application's idle slot, which is what keeps the
    // frames coming. The cast gives the object the type that declares IdleHandler.
    EXPECT_TRUE(Application->OnIdle == TIdleEvent(static_cast<TOpenGlBasePanel*>(panel), &TOpenGlBasePanel::IdleHandler));

    // The handler is called although nothing can be rendered, so Frames counts calls, not
    // pictures.
    EXPECT_TRUE(RunLoopUntil([&] { return counter.Frames >= 500; }, 10000))
        << "the idle loop stopped driving the panel at frame " << counter.Frames;
    EXPECT_EQ(counter.LastSender, panel);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(counter.Errors.empty()) << counter.Errors.front();

    delete form;
    // Read after the deletion, so a frame drawn before or during it does not count against the
    // turns that follow.
    long framesAtDestruction = counter.Frames;
    for (int turn = 0; turn < 20; ++turn)
        Application->HandleMessage(5);
    EXPECT_EQ(counter.Frames, framesAtDestruction) << "the loop still drives the destroyed panel";
    // counter is about to go out of scope, and the application must not keep a handler that points
    // to it.
    Application->OnException = nullptr;
}
}
