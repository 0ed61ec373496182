// A test program that dies while it runs a private X server of its own (an
// abort, a crash, a time-out's kill) leaves no server behind: the server
// goes with it, its socket included.
#include "ChildProcess.h"
#include "WaitUntil.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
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

// Run only as the child of the test below: starts a server, says which
// (its number and pid), and dies.
TEST(PrivateServerCleanup, DISABLED_ProgramThatDiesWithItsServerRunning)
{
    TXvfbServer server;
    std::printf("private server %s %ld\n", server.DisplayName().c_str(), static_cast<long>(server.Pid()));
    std::fflush(stdout);
    rlimit noCore { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);
    std::raise(std::getenv("CLEANUP_SIGNAL") ? std::atoi(std::getenv("CLEANUP_SIGNAL")) : SIGABRT);
    pause();
}

TEST(PrivateServerCleanup, ServerEndsWithTheTestProgramThatStartedIt)
{
    for (int signal : { SIGABRT, SIGKILL }) {
        SCOPED_TRACE(strsignal(signal));
        TChildProcess program("/proc/self/exe",
            { "--gtest_also_run_disabled_tests",
                "--gtest_filter=PrivateServerCleanup.DISABLED_ProgramThatDiesWithItsServerRunning" },
            { { "CLEANUP_SIGNAL", std::to_string(signal) } });
        std::optional<TExitStatus> status = program.WaitForExit(30s);
        ASSERT_TRUE(status) << "the program did not die";
        EXPECT_EQ(status->Signal, signal) << status->Describe() << "\n" << program.StandardError();
        const std::string& output = program.StandardOutput();
        std::size_t said = output.find("private server :");
        int number = -1;
        long server = 0;
        ASSERT_TRUE(said != std::string::npos
            && std::sscanf(output.c_str() + said, "private server :%d %ld", &number, &server) == 2 && server > 0)
            << "the program named no server: " << output;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        EXPECT_TRUE(WaitUntil([&] { return !ProcessRunning(static_cast<pid_t>(server)) && !PathExists(socket); },
            10s))
            << "the server of display :" << number << " (pid " << server << ") outlived its program";
    }
}
