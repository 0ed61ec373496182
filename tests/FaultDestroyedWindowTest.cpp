// Another client destroys a running program's windows (as "xdotool
// windowclose" does, with XDestroyWindow): the main window's end closes the
// program as closing it would; a rendering panel's end leaves the program
// idle instead of drawing into nothing, however the panel is driven.
#include "ChildProcess.h"
#include "ProcessStats.h"
#include "WaitUntil.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {
// The program's own X server, a program on it and a second client that
// watches its windows and destroys them.
class TProgramOnItsServer {
public:
    explicit TProgramOnItsServer(const std::string& program)
        : FWatch(FServer.DisplayName())
        , FProgram(ProjectProgramPath(program), {}, OnDisplay(FServer.DisplayName()))
        , FWindow(FWatch.WaitForTopLevelMap(10s))
    {
    }

    TChildProcess& Program() { return FProgram; }
    TClientWatch& Watch() { return FWatch; }
    Window MainWindow() const { return FWindow; }

    // Waits until the main window's caption starts with prefix.
    ::testing::AssertionResult WaitForCaption(const std::string& prefix)
    {
        return WaitUntil([&] { return WindowTitle(FWindow, FWatch.Connection()).starts_with(prefix); }, 10s);
    }

    void Destroy(Window window)
    {
        XDestroyWindow(FWatch.Connection(), window);
        XSync(FWatch.Connection(), False);
    }

private:
    TXvfbServer FServer;
    TClientWatch FWatch;
    TChildProcess FProgram;
    Window FWindow = 0;
};

double CpuSecondsOver(pid_t pid, std::chrono::milliseconds span)
{
    double before = ProcessCpuSeconds(pid);
    std::this_thread::sleep_for(span);
    return ProcessCpuSeconds(pid) - before;
}

// A program whose panel windows were destroyed still runs, and closing its
// main window still ends it cleanly.
void ExpectClosesCleanly(TProgramOnItsServer& run, const std::string& program)
{
    ASSERT_TRUE(run.Program().Running()) << run.Program().StandardError();
    run.Watch().RequestClose(run.MainWindow());
    std::optional<TExitStatus> status = run.Program().WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << program << " did not close after its panel windows were destroyed";
    EXPECT_TRUE(status->Exited) << status->Describe();
    EXPECT_EQ(status->Code, 0) << run.Program().StandardError();
}

struct TDestroyedMainWindowCase {
    const char* Program;
    // The caption once the program is settled: idling, or rendering frames
    // (CubeDemo's shows the frame rate after its first second of them).
    const char* SettledCaption;
};

void PrintTo(const TDestroyedMainWindowCase& c, std::ostream* out) { *out << c.Program; }

class DestroyedMainWindow : public ::testing::TestWithParam<TDestroyedMainWindowCase> {};

TEST_P(DestroyedMainWindow, EndsTheProgramAsClosingItDoesWithinASecond)
{
    const TDestroyedMainWindowCase& c = GetParam();
    TProgramOnItsServer run(c.Program);
    ASSERT_NE(run.MainWindow(), 0u) << c.Program << " mapped no window; its stderr: " << run.Program().StandardError();
    ASSERT_TRUE(run.WaitForCaption(c.SettledCaption))
        << c.Program << " never showed the caption '" << c.SettledCaption << "...'; its stderr: "
        << run.Program().StandardError();
    ASSERT_TRUE(run.Program().Running()) << run.Program().StandardError();

    run.Destroy(run.MainWindow());
    auto destroyed = std::chrono::steady_clock::now();
    std::optional<TExitStatus> status = run.Program().WaitForExit(5s);
    auto waited = std::chrono::steady_clock::now() - destroyed;

    ASSERT_TRUE(status.has_value()) << c.Program << " still runs 5 s after its window was destroyed";
    EXPECT_LE(waited, 1000ms);
    EXPECT_TRUE(status->Exited) << status->Describe() << "; stderr: " << run.Program().StandardError();
    EXPECT_EQ(status->Code, 0);
    EXPECT_EQ(run.Program().StandardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, DestroyedMainWindow,
    ::testing::Values(TDestroyedMainWindowCase { "Project1", "Form1" }, TDestroyedMainWindowCase { "CubeDemo", "CubeDemo - " }),
    [](const ::testing::TestParamInfo<TDestroyedMainWindowCase>& info) { return std::string(info.param.Program); });

TEST(DestroyedPanelWindow, RenderingHostDropsToIdleAndStillClosesCleanly)
{
    TProgramOnItsServer run("CubeDemo");
    ASSERT_NE(run.MainWindow(), 0u) << "CubeDemo mapped no window; its stderr: " << run.Program().StandardError();
    // The frame rate in the caption: rendering frames back to back, on the
    // window of the GL visual that replaced the panel's first one.
    ASSERT_TRUE(run.WaitForCaption("CubeDemo - ")) << "CubeDemo never rendered; its stderr: "
                                                    << run.Program().StandardError();
    pid_t pid = run.Program().Pid();
    // Busy now: the measure can tell busy from idle.
    double rendering = CpuSecondsOver(pid, 1000ms);
    EXPECT_GT(rendering, 0.2) << "CubeDemo did not render before its panel's window went";
    std::vector<Window> children = ChildWindows(run.MainWindow(), run.Watch().Connection());
    ASSERT_EQ(children.size(), 1u) << "CubeDemo's window should hold its panel's window alone";

    run.Destroy(children.front());
    std::this_thread::sleep_for(300ms);
    double afterwards = CpuSecondsOver(pid, 2000ms);

    EXPECT_LT(afterwards, 0.05) << "CubeDemo used " << afterwards << " s of processor time in 2 s after its panel's "
                                << "window was destroyed (" << rendering << " s in 1 s while rendering)";
    ExpectClosesCleanly(run, "CubeDemo");
}

// Two panels driven by the host's own idle handler (the example TwoViews):
// once both their windows are gone, neither asks for frames and neither
// makes a window anew.
TEST(DestroyedPanelWindow, TwoPanelsOfOneIdleHandlerLeaveTheHostIdle)
{
    TProgramOnItsServer run("TwoViews");
    ASSERT_NE(run.MainWindow(), 0u) << "TwoViews mapped no window; its stderr: " << run.Program().StandardError();
    pid_t pid = run.Program().Pid();
    std::vector<Window> children;
    ASSERT_TRUE(WaitUntil([&] { return (children = ChildWindows(run.MainWindow(), run.Watch().Connection())).size() == 2; }, 5s))
        << "TwoViews's window should hold its two panels' windows";
    double rendering = CpuSecondsOver(pid, 1000ms);
    EXPECT_GT(rendering, 0.2) << "TwoViews did not render before its panels' windows went";
    // Read again once frames are drawn: the windows the panels render into
    // now, should a pixel format have asked for others than the first ones.
    children = ChildWindows(run.MainWindow(), run.Watch().Connection());
    ASSERT_EQ(children.size(), 2u) << "TwoViews's window should hold its two panels' windows";

    for (Window child : children)
        run.Destroy(child);
    // On a loaded machine the host may still be finishing the frames it had
    // begun, its notices queued behind them: it must come to rest in a few
    // seconds, and then stay at rest.
    EXPECT_TRUE(WaitUntil([&] { return CpuSecondsOver(pid, 250ms) < 0.02; }, 10s))
        << "TwoViews kept using the processor for 10 s after its panels' windows were destroyed";
    double afterwards = CpuSecondsOver(pid, 2000ms);

    EXPECT_LT(afterwards, 0.05) << "TwoViews used " << afterwards << " s of processor time in 2 s after its panels' "
                                << "windows were destroyed (" << rendering << " s in 1 s while rendering)";
    EXPECT_TRUE(ChildWindows(run.MainWindow(), run.Watch().Connection()).empty()) << "a panel made a window anew";
    ExpectClosesCleanly(run, "TwoViews");
}
}
