// A test program that dies while it runs a private X server or compositor
// of its own (an abort, a crash, a time-out's kill) leaves no server behind:
// the server goes with it, its socket included.
#include "ChildProcess.h"
#include "WaitUntil.h"
#include "XvfbServer.h"
#ifdef GLPANEL_TESTS_WAYLAND
#include "WestonServer.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Running, as opposed to gone or a zombie waiting to be reaped.
bool ProcessRunning(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    if (!(status >> pidField >> name >> state))
        return false;
    return state != "Z" && state != "X";
}

}

// Run only as the child of the test below: starts a server (CLEANUP_SERVER:
// Xvfb, or weston), says which (its socket and pid), and dies.
TEST(PrivateServerCleanup, DISABLED_ProgramThatDiesWithItsServerRunning)
{
    std::unique_ptr<TXvfbServer> xvfb;
#ifdef GLPANEL_TESTS_WAYLAND
    std::unique_ptr<TWestonServer> weston;
    if (std::string(std::getenv("CLEANUP_SERVER")) == "weston") {
        weston = std::make_unique<TWestonServer>();
        std::printf("private server %s/%s %ld\n", weston->RuntimeDirectory().c_str(), weston->SocketName().c_str(),
            static_cast<long>(weston->Pid()));
    }
#endif
    if (std::string(std::getenv("CLEANUP_SERVER")) == "Xvfb") {
        xvfb = std::make_unique<TXvfbServer>();
        std::printf("private server /tmp/.X11-unix/X%s %ld\n", xvfb->DisplayName().substr(1).c_str(),
            static_cast<long>(xvfb->Pid()));
    }
    std::fflush(stdout);
    rlimit noCore { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);
    std::raise(std::atoi(std::getenv("CLEANUP_SIGNAL")));
    pause();
}

TEST(PrivateServerCleanup, ServerEndsWithTheTestProgramThatStartedIt)
{
    std::vector<std::string> servers { "Xvfb" };
#ifdef GLPANEL_TESTS_WAYLAND
    servers.push_back("weston");
#endif
    for (const std::string& kind : servers)
        for (int signal : { SIGABRT, SIGKILL }) {
            SCOPED_TRACE(kind + ", " + strsignal(signal));
            TChildProcess program("/proc/self/exe",
                { "--gtest_also_run_disabled_tests",
                    "--gtest_filter=PrivateServerCleanup.DISABLED_ProgramThatDiesWithItsServerRunning" },
                { { "CLEANUP_SIGNAL", std::to_string(signal) }, { "CLEANUP_SERVER", kind } });
            std::optional<TExitStatus> status = program.WaitForExit(30s);
            ASSERT_TRUE(status) << "the program did not die";
            EXPECT_EQ(status->Signal, signal) << status->Describe() << "\n" << program.StandardError();
            const std::string& output = program.StandardOutput();
            std::size_t said = output.find("private server ");
            char socket[4096] = {};
            long server = 0;
            ASSERT_TRUE(said != std::string::npos
                && std::sscanf(output.c_str() + said, "private server %4095s %ld", socket, &server) == 2 && server > 0)
                << "the program named no server: " << output;
            EXPECT_TRUE(WaitUntil([&] { return !ProcessRunning(static_cast<pid_t>(server)) && !PathExists(socket); },
                10s))
                << "the server at " << socket << " (pid " << server << ") outlived its program";
        }
}
