// Xft, fontconfig and libpng are opened when a program first draws text or
// writes a PNG file, not at start-up: a rendering host that does neither
// never loads them, and a program whose copy of one cannot be opened runs on
// and says why, instead of failing to start.
#include "ChildProcess.h"
#include "ProcessStats.h"
#include "WaitUntil.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {
auto* const Server = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment());

const std::vector<std::string> OnDemandLibraries { "libXft", "libfontconfig", "libfreetype", "libpng" };

// A program started on the test's server, and a watch of its windows.
struct TStartedProgram {
    TStartedProgram(const std::string& name, const std::vector<std::string>& arguments,
        const TEnvironmentChanges& environment)
        : Watch(TXvfbEnvironment::DisplayName())
        , Program(ProjectProgramPath(name), arguments, environment)
    {
    }
    explicit TStartedProgram(const std::string& name)
        : TStartedProgram(name, {}, OnDisplay(TXvfbEnvironment::DisplayName()))
    {
    }

    TClientWatch Watch;
    TChildProcess Program;
};

// A folder holding a file of the library's name that is no library, put
// first on the loader's path for the programs started with Environment().
class TBrokenLibrary {
public:
    explicit TBrokenLibrary(const std::string& fileName)
        : FFolder(::testing::TempDir() + "glpanel-broken-" + std::to_string(::getpid()))
    {
        std::filesystem::create_directories(FFolder);
        std::ofstream(FFolder + "/" + fileName) << "not a shared library\n";
    }
    ~TBrokenLibrary() { std::filesystem::remove_all(FFolder); }
    TBrokenLibrary(const TBrokenLibrary&) = delete;
    TBrokenLibrary& operator=(const TBrokenLibrary&) = delete;

    TEnvironmentChanges Environment() const
    {
        TEnvironmentChanges environment = OnDisplay(TXvfbEnvironment::DisplayName());
        environment["LD_LIBRARY_PATH"] = FFolder;
        return environment;
    }

private:
    std::string FFolder;
};
}

TEST(OnDemandLibraries, RenderingHostRendersWithoutTextOrPngLibraries)
{
    ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
    TStartedProgram run("CubeDemo");
    Window window = run.Watch.WaitForTopLevelMap(10s);
    ASSERT_NE(window, 0u) << "CubeDemo mapped no window; its stderr: " << run.Program.StandardError();
    // The frame rate in the caption: frames drawn and shown.
    ASSERT_TRUE(WaitUntil([&] { return WindowTitle(window, run.Watch.Connection()).starts_with("CubeDemo - "); }, 10s))
        << "CubeDemo never rendered; its stderr: " << run.Program.StandardError();
    EXPECT_EQ(MappedFilesMatching(run.Program.Pid(), OnDemandLibraries), std::vector<std::string> {});
}

TEST(OnDemandLibraries, TextLibrariesAreOpenedForTheFirstTextDrawn)
{
    ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
    TStartedProgram run("Project1");
    ASSERT_NE(run.Watch.WaitForTopLevelMap(10s), 0u) << "Project1 mapped no window; its stderr: "
                                                    << run.Program.StandardError();
    // Its panel paints its caption, "OpenGlPanel1".
    EXPECT_TRUE(WaitUntil([&] { return !MappedFilesMatching(run.Program.Pid(), { "libXft.so.2" }).empty(); }, 10s))
        << "Project1 drew its panel's caption without opening Xft";
    EXPECT_EQ(run.Program.StandardError(), "");
}

TEST(OnDemandLibraries, TextLibraryThatCannotBeOpenedLeavesTheProgramRunningWithoutText)
{
    ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
    TBrokenLibrary broken("libXft.so.2");
    TStartedProgram run("Project1", {}, broken.Environment());
    Window window = run.Watch.WaitForTopLevelMap(10s);
    ASSERT_NE(window, 0u) << "Project1 mapped no window; its stderr: " << run.Program.StandardError();
    ASSERT_TRUE(WaitUntil([&] { return run.Program.StandardError().find('\n') != std::string::npos; }, 10s))
        << "Project1 said nothing of the text it cannot show";
    std::string said = run.Program.StandardError();
    EXPECT_EQ(said.rfind("Text cannot be shown: ", 0), 0u) << said;
    EXPECT_NE(said.find("libXft.so.2"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "said more than once: " << said;

    run.Watch.RequestClose(window);
    std::optional<TExitStatus> status = run.Program.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "Project1 did not close";
    EXPECT_TRUE(status->Exited && status->Code == 0) << status->Describe() << "; stderr: " << run.Program.StandardError();
}

TEST(OnDemandLibraries, PngLibraryThatCannotBeOpenedFailsTheCaptureSayingWhy)
{
    ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
    TBrokenLibrary broken("libpng16.so.16");
    const std::string path = ::testing::TempDir() + "glpanel-unwritten-" + std::to_string(::getpid()) + ".png";
    TStartedProgram run("CubeDemo", { "--capture", path }, broken.Environment());
    std::optional<TExitStatus> status = run.Program.WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "CubeDemo --capture did not end";
    EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
    std::string said = run.Program.StandardError();
    EXPECT_EQ(said.rfind("CubeDemo: Cannot write the PNG file '" + path + "': ", 0), 0u) << said;
    EXPECT_NE(said.find("libpng16.so.16"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(path));
    std::remove(path.c_str());
}
