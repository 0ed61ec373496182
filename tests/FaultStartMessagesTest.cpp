// A program that cannot start its window system or its GL says which step
// failed and the system's reason for it, not an earlier step that went well.
#include "AddressSanitizerBuild.h"
#include "ChildProcess.h"
#include "GlPanelFixture.h"
#include "XvfbServer.h"

#include "Forms.h"
#include "GlDiagnosis.h"
#include "Messages.h"
#include "OpenGlPanel.h"
#include "PanelMessages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
auto* const Server = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

// Runs the program to its end, which must come with status 1; its standard error.
std::string FailureOf(TChildProcess& program, const char* name)
{
    std::optional<TExitStatus> status = program.WaitForExit(20s);
    if (!status) {
        ADD_FAILURE() << name << " still runs after 20 s";
        return {};
    }
    EXPECT_TRUE(status->Exited && status->Code == 1) << name << " " << status->Describe() << ": " << program.StandardError();
    return program.StandardError();
}

// A folder of the test's own, removed with the object.
struct TScratchFolder {
    std::filesystem::path Path;
    TScratchFolder()
    {
        char name[] = "/tmp/start-messages-XXXXXX";
        if (!mkdtemp(name))
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        Path = name;
    }
    ~TScratchFolder() { std::filesystem::remove_all(Path); }
};

// The loader's own words for a driver file that cannot be loaded.
std::string LoaderReasonFor(const std::string& path)
{
    if (void* loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        dlclose(loaded);
        return {};
    }
    return dlerror();
}
}

TEST(StartMessages, FewFileDescriptorsNameThePipeNotTheDisplay)
{
    std::string display = TXvfbEnvironment::DisplayName();
    ASSERT_FALSE(display.empty());
    // Standard input, output and error and the X connection take four: the
    // pipe's two do not fit.
#ifdef GLPANEL_ADDRESS_SANITIZER
    // The sanitizers' runtime needs descriptors of its own: with none left,
    // UBSan's dynamic-type check cannot read the type it checks (a cache
    // miss reads memory through a pipe) and ends the program with a fault
    // that is not there, before its own failure. The plain build runs this.
    GTEST_SKIP() << "the sanitizers' runtime needs file descriptors of its own";
#endif
    TChildProcess program("prlimit", { "--nofile=5", ProjectProgramPath("Project1") }, OnDisplay(display));
    std::string said = FailureOf(program, "Project1");
    EXPECT_NE(said.find("Display '" + display + "' opened, but "), std::string::npos) << said;
    EXPECT_NE(said.find("(pipe2) failed: " + std::string(std::strerror(EMFILE))), std::string::npos) << said;
    EXPECT_EQ(said.find(LayerMessage(TMessageId::CannotOpenDisplay, display)), std::string::npos) << said;
}

TEST(StartMessages, AGlDriverThatCannotBeLoadedIsNamedWithTheLoadersReason)
{
    std::string display = TXvfbEnvironment::DisplayName();
    ASSERT_FALSE(display.empty());
    struct TCase {
        const char* What;
        bool WithFile; // an empty file where the driver should be
    };
    for (const TCase& c : { TCase { "no driver in the folder", false }, TCase { "an empty driver file", true } }) {
        SCOPED_TRACE(c.What);
        TScratchFolder folder;
        std::string driver = (folder.Path / "swrast_dri.so").string();
        if (c.WithFile)
            std::ofstream(driver).flush();
        std::string reason = LoaderReasonFor(driver);
        ASSERT_FALSE(reason.empty());

        TEnvironmentChanges environment = OnDisplay(display);
        environment["LIBGL_DRIVERS_PATH"] = folder.Path.string();
        TChildProcess program(ProjectProgramPath("CubeDemo"), {}, environment);
        std::string said = FailureOf(program, "CubeDemo");
        EXPECT_NE(said.find("CubeDemo: OpenGL is not available on display '" + display + "': "
                      + LayerMessage(TPanelMessageId::GlDriverNotLoaded, reason) + "\n"),
            std::string::npos)
            << said;
    }
}

// The same in a host's own process: InitGl's error and the diagnosis name
// the driver. GLX looks for its driver when it first meets a display, here.
TEST(StartMessages, InitGlWithoutItsDriverSaysTheDriverCouldNotBeLoaded)
{
    ASSERT_FALSE(TXvfbEnvironment::DisplayName().empty());
    TScratchFolder folder;
    std::string reason = LoaderReasonFor((folder.Path / "swrast_dri.so").string());
    ASSERT_FALSE(reason.empty());
    ASSERT_EQ(setenv("LIBGL_DRIVERS_PATH", folder.Path.c_str(), 1), 0);
    TShownGlPanel shown = ShowGlPanelOnNewForm(TNotifyEvent());
    try {
        shown.Panel->InitGl();
        ADD_FAILURE() << "InitGl made a context without its driver";
    } catch (const EGlContextError& error) {
        EXPECT_NE(error.Message().find("The GL driver could not be loaded: " + reason), std::string::npos)
            << error.Message();
    }

    EXPECT_EQ(shown.Panel->RenderingContext(), nullptr);
    EXPECT_EQ(shown.Panel->InitGlError(), "The GL driver could not be loaded: " + reason);
    EXPECT_EQ(GlContextFailure(*shown.Panel), LayerMessage(TPanelMessageId::GlDriverNotLoaded, reason));
    unsetenv("LIBGL_DRIVERS_PATH");
    delete shown.Form;
}
