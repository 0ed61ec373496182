// Mesa's driver loaded just before GLX's set-up would load it. A driver once
// loaded stays for the rest of a process, so every case runs in a copy of
// this one (a death test's fork), which has loaded none: nothing here loads
// GL outside those copies.
#include "AddressSanitizerBuild.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include "GlDriverPreload.h"

#include <GL/glx.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {
// Runs the check in a copy of this process, which ends with its verdict:
// empty for a pass, else what failed, written where the death test shows it.
void EndWithVerdict(const std::function<std::string()>& check)
{
    std::string failure = check();
    if (!failure.empty())
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    std::exit(failure.empty() ? 0 : 1);
}

#define EXPECT_PASSES_IN_A_COPY(check) EXPECT_EXIT(EndWithVerdict(check), ::testing::ExitedWithCode(0), "")

bool Loaded(const std::string& path)
{
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

// The GL driver file this process has mapped, as the kernel names it.
std::string MappedDriverFile()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::size_t path = line.find('/');
        if (path != std::string::npos && line.ends_with("_dri.so"))
            return line.substr(path);
    }
    return {};
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

std::string ConfigsRead(Display* display)
{
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    if (configs)
        XFree(configs);
    return configs && count > 0 ? std::string() : "GLX gave no configurations";
}

// The check, given a connection to the display (the test's own by default).
std::function<std::string()> OnDisplay(std::function<std::string(Display*)> check, std::string name = {})
{
    return [check = std::move(check), name = std::move(name)] {
        Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
        if (!display)
            return std::string("cannot open the display");
        std::string failure = check(display);
        XCloseDisplay(display);
        return failure;
    };
}

TEST(GlDriverPreload, NamesTheFileGlxLoads)
{
    EXPECT_PASSES_IN_A_COPY(OnDisplay([](Display* display) -> std::string {
        std::string path = MesaDriverPath(display);
        if (path.empty())
            return "no driver named for a display whose GL vendor is Mesa";
        if (std::string failure = ConfigsRead(display); !failure.empty())
            return failure;
        std::string mapped = MappedDriverFile();
        if (!SameFile(path, mapped))
            return "named " + path + ", but GLX loaded '" + mapped + "'";
        return {};
    }));
}

TEST(GlDriverPreload, LoadsTheDriverAndLetsItGoWhenGlxDidNotTakeIt)
{
    EXPECT_PASSES_IN_A_COPY(OnDisplay([](Display* display) -> std::string {
        std::string path = MesaDriverPath(display);
        if (path.empty() || Loaded(path))
            return "no driver to load, or one loaded already: '" + path + "'";
        {
            TGlDriverPreload preload(display);
            if (!preload.Loaded() || !Loaded(path))
                return "the driver was not loaded";
        }
#if !defined(GLPANEL_ADDRESS_SANITIZER)
        // (Sanitizer builds keep every library to the end: ProcessLibraryLifetime.cpp.)
        if (Loaded(path))
            return "the driver stayed loaded though GLX never took it";
#endif
        return {};
    }));
}

TEST(GlDriverPreload, GlxTakesTheDriverItFindsLoadedAndKeepsIt)
{
    EXPECT_PASSES_IN_A_COPY(OnDisplay([](Display* display) -> std::string {
        std::string path = MesaDriverPath(display);
        {
            TGlDriverPreload preload(display);
            if (!preload.Loaded())
                return "the driver was not loaded";
            if (std::string failure = ConfigsRead(display); !failure.empty())
                return failure;
        }
        if (!Loaded(path))
            return "GLX let its driver go";
        if (TGlDriverPreload again(display); again.Loaded())
            return "the driver was loaded a second time";
        return {};
    }));
}

struct TPointlessCase {
    const char* Name;
    const char* Variable = nullptr;
    const char* Value = nullptr;
    bool WithoutGlx = false;
};

TEST(GlDriverPreload, LoadsNothingWhereGlxWouldNot)
{
    const TPointlessCase cases[] = {
        { "rendering through the server", "LIBGL_ALWAYS_INDIRECT", "true" },
        { "drivers looked for elsewhere", "LIBGL_DRIVERS_PATH", "/nonexistent" },
        { "a server without GLX", nullptr, nullptr, true },
    };
    TXvfbServer withoutGlx({ "-extension", "GLX" });
    for (const TPointlessCase& pointless : cases) {
        SCOPED_TRACE(pointless.Name);
        EXPECT_PASSES_IN_A_COPY(OnDisplay(
            [&pointless](Display* display) -> std::string {
                if (pointless.Variable)
                    setenv(pointless.Variable, pointless.Value, 1);
                if (TGlDriverPreload preload(display); preload.Loaded())
                    return "the driver was loaded";
                if (std::string mapped = MappedDriverFile(); !mapped.empty())
                    return "the driver was loaded: " + mapped;
                return {};
            },
            pointless.WithoutGlx ? withoutGlx.DisplayName() : std::string()));
    }
}
}
