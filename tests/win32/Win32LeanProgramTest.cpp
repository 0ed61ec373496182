// What a Windows program of ours costs its user at start-up: the DLLs the
// loader maps before main (no GL, GLU or COM for a program that may never
// draw or write a PNG file), and the debug information, which stays beside
// the program instead of being mapped with it.
#include <gtest/gtest.h>

#include "PeFile.h"
#include "PngRead.h"
#include "WaitUntil.h"
#include "Win32Inspect.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace {
const std::string BinaryDir = GLPANEL_BINARY_DIR;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Names(const std::vector<std::string>& names, const std::string& wanted)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return Lower(name) == wanted; });
}

bool HasDebugSection(const std::vector<std::string>& sections)
{
    return std::any_of(sections.begin(), sections.end(), [](const std::string& name) { return name.rfind(".debug_", 0) == 0; });
}

TPeFile ReadProgram(const std::string& name)
{
    TPeFile pe = ReadPeFile(BinaryDir + "/" + name);
    EXPECT_TRUE(pe.Read) << name << " is no PE file";
    return pe;
}
}

// A program whose own code calls GL imports OPENGL32 for those calls: the
// table is read right where there is something to find.
TEST(ProgramImports, NameTheGlOrComLibrariesOnlyForTheProgramsOwnCalls)
{
    struct TCase {
        const char* Program;
        bool OwnGlCalls;
    };
    for (TCase c : { TCase { "Project1.exe", false }, TCase { "OnDemandCapture.exe", false }, TCase { "CubeDemo.exe", true } }) {
        SCOPED_TRACE(c.Program);
        TPeFile pe = ReadProgram(c.Program);
        EXPECT_TRUE(Names(pe.ImportedDlls, "user32.dll"));
        EXPECT_EQ(Names(pe.ImportedDlls, "opengl32.dll"), c.OwnGlCalls);
        EXPECT_FALSE(Names(pe.ImportedDlls, "glu32.dll"));
        EXPECT_FALSE(Names(pe.ImportedDlls, "ole32.dll"));
    }
}

// Wine's own USER32 maps ole32 into every program with a window (a bare
// Win32 one too): the GL libraries are what the process is spared.
TEST(ProgramImports, Project1RunsWithoutTheGlLibrariesMapped)
{
    TWin32ChildProcess program(BinaryDir + "/Project1.exe");
    ASSERT_NE(program.WaitForWindow(30000), nullptr);
    std::string maps = Lower(program.MappedFiles());
    ASSERT_NE(maps.find("user32.dll"), std::string::npos) << "the process's mappings cannot be read";
    for (std::string dll : { "opengl32.dll", "glu32.dll" })
        EXPECT_EQ(maps.find("/" + dll), std::string::npos) << dll << " is mapped";
}

// OPENGL32 and ole32 loaded at the panel's first GL call and the PNG
// writer's first COM call: the frame is drawn, read back and written.
TEST(ProgramImports, AHostWithoutThemRendersAndWritesItsCapture)
{
    const std::string path = ::testing::TempDir() + "glpanel-" + std::to_string(GetCurrentProcessId()) + "-on-demand.png";
    std::filesystem::remove(path);
    TWin32ChildProcess program(BinaryDir + "/OnDemandCapture.exe", std::wstring(path.begin(), path.end()));
    ASSERT_TRUE(program.Started());
    DWORD status = 99;
    ASSERT_TRUE(program.WaitForExit(60000, status)) << "still running after 60 s";
    ASSERT_EQ(status, 0u);
    TFrameImage frame = ReadPngFile(path);
    ASSERT_EQ(frame.Width, 64);
    ASSERT_EQ(frame.Height, 48);
    int others = 0;
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
            const std::uint8_t* p = frame.Pixel(x, y);
            if (std::abs(p[0] - 64) > 1 || std::abs(p[1] - 128) > 1 || std::abs(p[2] - 191) > 1)
                ++others;
        }
    EXPECT_EQ(others, 0) << "pixels not of the clear colour";
    std::filesystem::remove(path);
}

// In every build type no debug section is mapped with the program; where
// the build has debug information, it is in the file the debug link names.
TEST(ProgramDebugInformation, LiesBesideEachProgramNamedByItsDebugLink)
{
    for (const char* name : { "Project1.exe", "CubeDemo.exe" }) {
        SCOPED_TRACE(name);
        TPeFile program = ReadProgram(name);
        EXPECT_FALSE(HasDebugSection(program.Sections)) << "debug sections left in the program";
        if (!GLPANEL_DEBUG_INFO_APART) {
            EXPECT_EQ(program.DebugLink, "");
            continue;
        }
        EXPECT_EQ(program.DebugLink, std::string(name) + ".debug");
        TPeFile debug = ReadPeFile(BinaryDir + "/" + name + ".debug");
        EXPECT_TRUE(std::find(debug.Sections.begin(), debug.Sections.end(), ".debug_info") != debug.Sections.end())
            << "no .debug_info beside it";
    }
}
