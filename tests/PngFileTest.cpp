// WritePngFile, in both suites: a gradient with every alpha reads back equal
// (with libpng, or the imaging component's decoder on Windows) from a
// compressed file; a file that cannot be written is an EInOutError naming
// the file and why, and leaves no file behind.
#include <gtest/gtest.h>

#include "PngRead.h"

#include "PngFile.h"
#include "SysUtils.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {
// Another build's suite may run the same test at the same time.
std::string TempPath(const std::string& name)
{
    static const std::string run = std::to_string(std::random_device {}());
    return ::testing::TempDir() + "glpanel-" + run + "-" + name;
}

// Red, green and blue apart, and alphas from transparent to opaque.
TFrameImage Gradient()
{
    TFrameImage image { 256, 64, {} };
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            image.Rgba.insert(image.Rgba.end(),
                { static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x), static_cast<std::uint8_t>(y * 4),
                    static_cast<std::uint8_t>(x ^ y) });
    return image;
}
}

TEST(PngFile, ReadsBackEqualFromACompressedFile)
{
    const TFrameImage image = Gradient();
    std::set<std::uint8_t> alphas;
    for (std::size_t i = 3; i < image.Rgba.size(); i += 4)
        alphas.insert(image.Rgba[i]);
    ASSERT_EQ(alphas.size(), 256u);
    const std::string path = TempPath("gradient.png");

    WritePngFile(path, image);

    TFrameImage read = ReadPngFile(path);
    EXPECT_EQ(read.Width, image.Width);
    EXPECT_EQ(read.Height, image.Height);
    EXPECT_TRUE(read.Rgba == image.Rgba) << "the pixels read back differ from the ones written";
    // Uncompressed (stored) image data would take more than the pixels themselves.
    EXPECT_LT(std::filesystem::file_size(path), image.Rgba.size()) << "the image data is not compressed";
    std::filesystem::remove(path);
}

TEST(PngFile, FailuresAreReportedByName)
{
    const struct {
        const char* Name;
        std::string Path;
        TFrameImage Image;
        std::string Reason; // empty: the library's own words
    } cases[] = {
        { "a folder that does not exist", TempPath("no-such-folder") + "/frame.png",
            TFrameImage { 2, 1, std::vector<std::uint8_t>(8, 0x80) }, "" },
        { "an empty image", TempPath("empty.png"), TFrameImage {}, "the image is 0 by 0 pixels with 0 bytes" },
        { "pixels missing", TempPath("short.png"), TFrameImage { 2, 2, std::vector<std::uint8_t>(8) },
            "the image is 2 by 2 pixels with 8 bytes" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string start = "Cannot write the PNG file '" + c.Path + "': ";
        try {
            WritePngFile(c.Path, c.Image);
            ADD_FAILURE() << "written";
        } catch (const EInOutError& error) {
            ASSERT_EQ(error.Message().rfind(start, 0), 0u) << error.Message();
            const std::string reason = error.Message().substr(start.size());
            if (c.Reason.empty())
                EXPECT_GT(reason.size(), 3u) << "the reason is said";
            else
                EXPECT_EQ(reason, c.Reason);
        }
        EXPECT_FALSE(std::filesystem::exists(c.Path)) << "no file is left behind";
    }
}
