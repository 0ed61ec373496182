// The X server goes away under a running program: it must end on its own,
// soon, saying why, with a failure status and without a crash.
#include "ChildProcess.h"
#include "Messages.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

using namespace std::chrono_literals;

namespace {
struct TServerLossCase {
    const char* Program;
    // How long the program runs before the server goes: idling, or rendering frames.
    std::chrono::milliseconds Running;
};

// The test framework finds this by its name and uses it to show the parameter, for example
// "Project1 after 300 ms".
void PrintTo(const TServerLossCase& c, std::ostream* out) { *out << c.Program << " after " << c.Running.count() << " ms"; }

class ServerLoss : public ::testing::TestWithParam<TServerLossCase> {};

TEST_P(ServerLoss, EndsWithinASecondNamingTheDisplay)
{
    const TServerLossCase& c = GetParam();
    // Each case has a server of its own, because the test kills it.
    TXvfbServer server;
    std::string display = server.DisplayName();
    // Declared outside the block so that the program outlives the watch. The watch has to end
    // before the server is killed: Xlib by default exits a process whose connection breaks, and
    // here that would be the test itself.
    std::unique_ptr<TChildProcess> program;
    {
        TClientWatch watch(display);
        program = std::make_unique<TChildProcess>(ProjectProgramPath(c.Program), std::vector<std::string> {}, OnDisplay(display));
        ASSERT_NE(watch.WaitForTopLevelMap(10s), 0u)
            << c.Program << " mapped no window; its stderr: " << program->StandardError();
    }
    std::this_thread::sleep_for(c.Running);
    // Without this check, a program that had already ended by itself could pass for one that
    // reacted to the loss.
    ASSERT_TRUE(program->Running()) << c.Program << " ended before the server went: "
                                              << program->StandardError();

    server.Kill();
    auto lost = std::chrono::steady_clock::now();
    std::optional<TExitStatus> status = program->WaitForExit(5s);
    auto waited = std::chrono::steady_clock::now() - lost;

    ASSERT_TRUE(status.has_value()) << c.Program << " still runs 5 s after losing its server";
    EXPECT_LE(waited, 1000ms);
    // A normal exit with a nonzero code is wanted; death by a signal fails here even if it leaves
    // no core.
    EXPECT_TRUE(status->Exited) << c.Program << " " << status->Describe();
    EXPECT_FALSE(status->CoreDumped);
    EXPECT_NE(status->Code, 0);
    // The expected text comes from the message table with this display's name filled in, so
    // rewording the message there needs no change here.
    EXPECT_NE(program->StandardError().find(LayerMessage(TMessageId::DisplayConnectionLost, display)),
        std::string::npos)
        << "stderr was: " << program->StandardError();
}

INSTANTIATE_TEST_SUITE_P(Programs, ServerLoss,
    ::testing::Values(TServerLossCase { "Project1", 300ms }, TServerLossCase { "CubeDemo", 500ms }),
    [](const ::testing::TestParamInfo<TServerLossCase>& info) {
        // Gives Project1Idling and CubeDemoRendering. The std::string makes the comparison one of
        // characters, not of pointers.
        return std::string(info.param.Program) + (info.param.Program == std::string("Project1") ? "Idling" : "Rendering");
    });
}
