// An X server without the GLX extension: the demo program neither needs nor
// misses it, and a panel asked to render gets no context, says so and lets
// the loop sleep.
#include "GlPanelFixture.h"
#include "ChildProcess.h"
#include "LoopSupport.h"
#include "ProcessStats.h"
#include "RaisedMessage.h"
#include "WaitUntil.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "Forms.h"
#include "GlDiagnosis.h"
#include "OpenGlPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {
// The server option switches GLX off for this whole test program, both for the panels made in this
// process and for the programs started on the same display.
auto* const NoGlxServer = ::testing::AddGlobalTestEnvironment(
    new TXvfbEnvironment({ "-extension", "GLX" }));

TEST(NoGlx, Project1RunsAndClosesAsUsual)
{
    std::string display = TXvfbEnvironment::DisplayName();
    ASSERT_FALSE(display.empty());
    // The watch connects before the program starts, so the program's window cannot be mapped
    // unseen.
    TClientWatch watch(display);
    TChildProcess program(ProjectProgramPath("Project1"), {}, OnDisplay(display));
    Window window = watch.WaitForTopLevelMap(10s);
    ASSERT_NE(window, 0u) << "Project1 mapped no window; its stderr: " << program.StandardError();
    // Leaves the program a moment to run, so that a complaint or a crash after the window appears
    // shows up in the checks of exit status and standard error.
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
    // Taken before the launch, so the one second allowed covers starting the process as well. The
    // longer wait of 10 s lets a slow exit be reported as slow and not as a hang.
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

class TFrameCounter : public TObject {
public:
    void Draw(TObject*) { ++Frames; }
    void Error(TObject*, const Exception& error) { Errors.push_back(error.Message()); }
    // A host's own idle handler driving the panel, as one driving several does.
    void Idle(TObject* sender, bool& done) { Panel->IdleHandler(sender, done); }

    long Frames = 0;
    std::vector<std::string> Errors;
    TOpenGlBasePanel* Panel = nullptr;
};

TEST(NoGlx, InitGlRaisesLeavesTheIdleEventAndTheLoopSleeps)
{
    ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
    TFrameCounter counter;
    TShownGlPanel shown = ShowGlPanelOnNewForm(TNotifyEvent(&counter, &TFrameCounter::Draw));
    TOpenGlPanel* panel = shown.Panel;
    panel->SetName("Unlucky");
    counter.Panel = panel;
    // Cleared after the panel is shown, so a handler found after InitGl can only have been put
    // there since.
    Application->OnIdle = nullptr;

    // The same reason is checked in three forms: the exception puts the panel's name before it,
    // InitGlError gives it bare, and GlContextFailure words it to stand inside a host's own
    // sentence.
    EXPECT_EQ(RaisedMessage<EGlContextError>([&] { panel->InitGl(); }),
        "Panel 'Unlucky' cannot render: This display offers no OpenGL pixel format");
    EXPECT_EQ(panel->InitGlError(), "This display offers no OpenGL pixel format");
    EXPECT_EQ(panel->RenderingContext(), nullptr);
    EXPECT_EQ(GlContextFailure(*panel), "the display offers no OpenGL pixel format");
    EXPECT_FALSE(Application->OnIdle) << "a panel without a context took the idle event over";

    // Left alone, and driven by a host's idle handler: either way no frame,
    // and a loop that waits for events.
    for (bool hostDrives : { false, true }) {
        SCOPED_TRACE(hostDrives ? "driven by the host's idle handler" : "idle event left alone");
        Application->OnIdle = hostDrives ? TIdleEvent(&counter, &TFrameCounter::Idle) : TIdleEvent();
        // Processor time, not elapsed time, tells sleeping from spinning: a loop that never waits
        // would use close to 500 ms here, five times the bound.
        double cpuBefore = ProcessCpuMilliseconds();
        RunLoopFor(500);
        double cpu = ProcessCpuMilliseconds() - cpuBefore;
        EXPECT_LT(cpu, 100.0) << "the loop used " << cpu << " ms of processor time in 500 ms";
        EXPECT_EQ(counter.Frames, 0) << "glDraw ran without a context";
        EXPECT_EQ(panel->FrameStatistics().Frames, 0u) << "frames counted without a context";
    }
    // The event may still hold the counter's address, and through it the panel's, so it is cleared
    // before the form is deleted and the counter leaves scope.
    Application->OnIdle = nullptr;
    delete shown.Form;
}

struct THostCase {
    const char* Program;
    const char* Panel; // the first panel its OnShow makes ready
};

// GoogleTest finds this by argument lookup and prints the program's name for a parameter, in place
// of the struct's raw bytes.
void PrintTo(const THostCase& c, std::ostream* out) { *out << c.Program; }

class HostThatNeverAsks : public ::testing::TestWithParam<THostCase> {};

// The example hosts call InitGl in OnShow and never look at what it says.
TEST_P(HostThatNeverAsks, ShowsItsWindowSaysWhyAndSleeps)
{
    const THostCase& c = GetParam();
    std::string display = TXvfbEnvironment::DisplayName();
    ASSERT_FALSE(display.empty());
    TClientWatch watch(display);
    TChildProcess program(ProjectProgramPath(c.Program), {}, OnDisplay(display));
    Window window = watch.WaitForTopLevelMap(10s);
    ASSERT_NE(window, 0u) << c.Program << " mapped no window; its stderr: " << program.StandardError();
    std::string said = std::string(c.Program) + ": Panel '" + c.Panel
        + "' cannot render: This display offers no OpenGL pixel format\n";
    // The window can be mapped before the message has been written and read, so the text is polled
    // for. It includes the line's end, so a reason with more words after it would not match.
    ASSERT_TRUE(WaitUntil([&] { return program.StandardError().find(said) != std::string::npos; }, 5s))
        << "stderr was: " << program.StandardError();
    // (A message window comes only where a window manager runs: not on this bare server.)

    std::this_thread::sleep_for(200ms);
    // Measured after a short pause, to keep start-up work out of the figure. The bound of 0.05 s
    // in 1 s is five percent of one processor.
    double before = ProcessCpuSeconds(program.Pid());
    std::this_thread::sleep_for(1000ms);
    double cpu = ProcessCpuSeconds(program.Pid()) - before;
    EXPECT_LT(cpu, 0.05) << c.Program << " used " << cpu << " s of processor time in 1 s";
    // A program that had ended would use no processor time either, so it must still be running for
    // the low figure to mean that it sleeps.
    EXPECT_TRUE(program.Running()) << program.StandardError();
}

// The last argument names each instance after its program, so a failure reads as PanelHost or
// TwoViews and not as an index. GoogleTest accepts only letters, digits and underscores in such
// names.
INSTANTIATE_TEST_SUITE_P(Examples, HostThatNeverAsks,
    ::testing::Values(THostCase { "PanelHost", "View" }, THostCase { "TwoViews", "Front" }),
    [](const ::testing::TestParamInfo<THostCase>& info) { return std::string(info.param.Program); });
}
