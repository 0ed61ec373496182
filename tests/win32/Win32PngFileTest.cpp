// PNG files through the imaging component: a frame captured from CubeDemo's
// panel reads back equal from a compressed file; COM is left as the thread
// had it, whichever apartment its host chose; a file another program holds
// open cannot be replaced, and stays as it was with nothing left beside it.
#include <gtest/gtest.h>

#include "LoopSupport.h"
#include "PngRead.h"
#include "WindowsHeaders.h"

#include "CubeUnit.h"
#include "PngFile.h"

#include <objbase.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr int FrameLimitMs = 20000;

std::string TempPath(const std::string& name)
{
    return ::testing::TempDir() + "glpanel-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

void ExpectReadsBackEqual(const std::string& path, const TFrameImage& written)
{
    TFrameImage read = ReadPngFile(path);
    EXPECT_EQ(read.Width, written.Width);
    EXPECT_EQ(read.Height, written.Height);
    EXPECT_TRUE(read.Rgba == written.Rgba) << "the pixels read back differ from the ones written";
}
}

TEST(WicPngFile, CapturedFrameReadsBackEqualFromACompressedFile)
{
    auto* form = new TCubeForm(Application);
    form->HoldStill({ 30.0, 40.0 });
    form->Show();
    ASSERT_NE(form->GlPanel->RenderingContext(), nullptr) << "no WGL context";
    std::uint64_t until = form->GlPanel->FrameStatistics().Frames + 3;
    ASSERT_TRUE(RunLoopUntil([&] { return form->GlPanel->FrameStatistics().Frames >= until; }, FrameLimitMs));
    TFrameImage frame = form->GlPanel->CaptureFrame();
    delete form;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < frame.Rgba.size(); i += 4)
        colours.insert(std::uint32_t { frame.Rgba[i] } << 16 | std::uint32_t { frame.Rgba[i + 1] } << 8 | frame.Rgba[i + 2]);
    ASSERT_GE(colours.size(), 4u) << "the background and at least three faces";
    const std::string path = TempPath("cube.png");

    WritePngFile(path, frame);

    ExpectReadsBackEqual(path, frame);
    EXPECT_LT(std::filesystem::file_size(path), frame.Rgba.size() / 10) << "a frame of a few flat colours compresses well";
    std::filesystem::remove(path);
}

// The writer joins the thread's apartment for its work and leaves the thread
// as it found it: not initialised, or in the host's own apartment.
TEST(WicPngFile, LeavesTheThreadsComAsTheHostSetItUp)
{
    const struct {
        const char* Name;
        bool HostInitialises;
        DWORD HostMode;
        HRESULT AfterwardsSingleThreaded; // what CoInitializeEx(COINIT_APARTMENTTHREADED) then says
    } cases[] = {
        { "no COM on the thread", false, 0, S_OK },
        { "the host in a single-threaded apartment", true, COINIT_APARTMENTTHREADED, S_FALSE },
        { "the host in the multithreaded apartment", true, COINIT_MULTITHREADED, RPC_E_CHANGED_MODE },
    };
    const TFrameImage image { 3, 2, { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4, 250, 251, 252, 253, 9, 8, 7, 6 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = TempPath("com.png");
        std::string failure;
        HRESULT afterwards = E_FAIL;
        // A thread of its own, whose COM state no other case has touched.
        std::thread([&] {
            if (c.HostInitialises && FAILED(CoInitializeEx(nullptr, c.HostMode)))
                failure = "the host's own CoInitializeEx failed";
            try {
                WritePngFile(path, image);
            } catch (const Exception& error) {
                failure = error.Message();
            }
            afterwards = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            if (SUCCEEDED(afterwards))
                CoUninitialize();
            if (c.HostInitialises)
                CoUninitialize();
        }).join();
        EXPECT_EQ(failure, "");
        EXPECT_EQ(afterwards, c.AfterwardsSingleThreaded) << std::hex << afterwards;
        ExpectReadsBackEqual(path, image);
        std::filesystem::remove(path);
    }
}

TEST(WicPngFile, AFileHeldOpenWithoutDeleteSharingIsKeptAsItWas)
{
    const std::filesystem::path folder = TempPath("held");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "held.png").string();
    const TFrameImage first { 2, 1, { 255, 0, 0, 255, 0, 255, 0, 255 } };
    WritePngFile(path, first);
    // Open as a viewer opens what it shows: others may read, not delete or replace.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string failure;
    try {
        WritePngFile(path, TFrameImage { 1, 1, { 0, 0, 255, 255 } });
    } catch (const EInOutError& error) {
        failure = error.Message();
    }
    CloseHandle(held);

    EXPECT_NE(failure.find("cannot be renamed over it"), std::string::npos) << "'" << failure << "'";
    ExpectReadsBackEqual(path, first);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string> { "held.png" }) << "the temporary file was left beside it";
    std::filesystem::remove_all(folder);
}

// A reserved name reaches a device from any folder: it is written, not replaced.
TEST(WicPngFile, TheNullDeviceTakesACaptureInPlace)
{
    const std::filesystem::path folder = TempPath("devices");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const TFrameImage image { 1, 1, { 1, 2, 3, 255 } };
    for (const std::string& path : { std::string("NUL"), (folder / "NUL").string(), std::string("\\\\.\\NUL") }) {
        SCOPED_TRACE(path);
        std::string failure;
        try {
            WritePngFile(path, image);
        } catch (const EInOutError& error) {
            failure = error.Message();
        }
        EXPECT_EQ(failure, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a file was made instead of writing to the device";
    std::filesystem::remove_all(folder);
}
