// WritePngFile, in both suites: a gradient with every alpha reads back equal
// (with libpng, or the imaging component's decoder on Windows) from a
// compressed file; a file that cannot be written is an EInOutError naming
// the file and why, and leaves no file behind; a write that fails over an
// existing file (a full file system) leaves it byte for byte and no
// temporary file beside it; a FIFO or device node is written in place and
// never removed (a FIFO's reader that leaves is a failure, not SIGPIPE); a
// replaced file keeps its permissions and a link stays a link.
#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "PngRead.h"

#include "PngFile.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>
#ifndef _WIN32
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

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

// Pixels no compressor can shrink: the file is about as large as they are.
TFrameImage Noise(int width, int height)
{
    TFrameImage image { width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4) };
    std::mt19937 random(7);
    for (std::uint8_t& byte : image.Rgba)
        byte = static_cast<std::uint8_t>(random());
    return image;
}

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::vector<std::string> Entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A folder of the test's own, so that what a write leaves in it can be listed.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::string& name)
        : FPath(TempPath(name))
    {
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TScratchFolder() { std::filesystem::remove_all(FPath); }
    std::string operator/(const std::string& name) const { return (FPath / name).string(); }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// The message's reason, after "Cannot write the PNG file '<path>': ".
std::string FailureReason(const std::string& path, const TFrameImage& image)
{
    try {
        WritePngFile(path, image);
    } catch (const EInOutError& error) {
        const std::string start = "Cannot write the PNG file '" + path + "': ";
        EXPECT_EQ(error.Message().rfind(start, 0), 0u) << error.Message();
        return error.Message().substr(std::min(start.size(), error.Message().size()));
    }
    return "";
}

#ifndef _WIN32
// Everything a writer sends through the FIFO, read from an end opened before
// the writer comes (a FIFO nothing reads is refused, not waited on).
class TFifoReader {
public:
    explicit TFifoReader(const std::string& path)
        : FEnd(open(path.c_str(), O_RDONLY | O_NONBLOCK))
    {
    }
    ~TFifoReader() { Leave(); }
    void Leave()
    {
        if (FEnd >= 0)
            close(std::exchange(FEnd, -1));
    }
    bool Opened() const { return FEnd >= 0; }
    // Until the writer has sent something and gone (or, with atMost, until
    // that much has come), or the time is up.
    std::string Read(std::chrono::seconds limit, std::size_t atMost = SIZE_MAX) const
    {
        std::string bytes;
        auto until = std::chrono::steady_clock::now() + limit;
        char buffer[4096];
        while (bytes.size() < atMost && std::chrono::steady_clock::now() < until) {
            ssize_t n = read(FEnd, buffer, std::min(sizeof buffer, atMost - bytes.size()));
            if (n > 0)
                bytes.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 && !bytes.empty())
                break;
            else
                usleep(1000);
        }
        return bytes;
    }

private:
    int FEnd;
};
#endif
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

TEST(PngFile, AWriteThatFailsLeavesWhatWasThereByteForByte)
{
    TScratchFolder folder("full");
    const std::string kept = folder / "kept.png";
    WritePngFile(kept, Gradient());
    const std::string before = Contents(kept);
    ASSERT_GT(before.size(), 100u);
    const TFrameImage large = Noise(256, 256);

    TFileSizeLimit full(64 * 1024);
    if (full.Bytes() == 0)
        GTEST_SKIP() << "no file size limit in this process (under Wine its runner sets GLPANEL_FILE_SIZE_LIMIT_KIB)";
    ASSERT_LT(before.size(), full.Bytes()) << "the first file was written within the limit";
    ASSERT_GT(large.Rgba.size(), full.Bytes());
    const struct {
        const char* Name;
        std::string Path;
    } cases[] = {
        { "over a file that is there", kept },
        { "where there is none", folder / "new.png" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string reason = FailureReason(c.Path, large);
        EXPECT_NE(reason, "") << "written past the limit";
        EXPECT_NE(reason.find("cannot be written"), std::string::npos) << reason;
        EXPECT_TRUE(Contents(kept) == before) << "the file there before is not as it was";
        EXPECT_EQ(Entries(folder.Path()), std::vector<std::string> { "kept.png" }) << "something was left beside it";
    }
}

TEST(PngFile, AFolderOrAReadOnlyFileIsRefusedAndKept)
{
    TScratchFolder folder("refused");
    const std::string readOnly = folder / "read-only.png";
    WritePngFile(readOnly, Gradient());
    const std::string before = Contents(readOnly);
    std::filesystem::permissions(readOnly, std::filesystem::perms::all, std::filesystem::perm_options::remove);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
    std::filesystem::create_directory(folder / "folder.png");
    bool rootWritesAnyway = false;
#ifndef _WIN32
    // Root may write a file whatever its permissions, and so may we then.
    rootWritesAnyway = geteuid() == 0;
#endif
    EXPECT_EQ(FailureReason(folder / "folder.png", Gradient()), "it is a folder");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.png"));
    if (!rootWritesAnyway) {
        EXPECT_EQ(FailureReason(readOnly, Noise(8, 8)), "the file is read-only");
        EXPECT_TRUE(Contents(readOnly) == before) << "the read-only file is not as it was";
    }
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(Entries(folder.Path()).size(), 2u) << "something was left beside them";
}

#ifndef _WIN32
// What is not a regular file is written as it is: its node stays, whatever
// the write comes to.
TEST(PngFile, AFifoOrADeviceNodeIsWrittenInPlaceAndNeverRemoved)
{
    TScratchFolder folder("nodes");
    const TFrameImage image = Gradient();
    const std::string regular = folder / "regular.png";
    WritePngFile(regular, image);
    const std::string encoded = Contents(regular);

    const std::string fifo = folder / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        SCOPED_TRACE("a FIFO a process reads");
        TFifoReader end(fifo);
        ASSERT_TRUE(end.Opened());
        auto reader = std::async(std::launch::async, [&] { return end.Read(std::chrono::seconds(10)); });
        EXPECT_EQ(FailureReason(fifo, image), "");
        EXPECT_TRUE(reader.get() == encoded) << "the reader got other bytes than a file gets";
    }
    {
        SCOPED_TRACE("a FIFO whose reader leaves half way");
        TFifoReader end(fifo);
        ASSERT_TRUE(end.Opened());
        // More than the pipe holds: the writer is still writing when the reader goes.
        auto reader = std::async(std::launch::async, [&] {
            std::string some = end.Read(std::chrono::seconds(10), 1024);
            end.Leave();
            return some;
        });
        EXPECT_EQ(FailureReason(fifo, Noise(256, 256)), "the bytes cannot be written: Broken pipe")
            << "(without SIGPIPE held, the test would have ended here)";
        EXPECT_EQ(reader.get().size(), 1024u);
    }
    {
        SCOPED_TRACE("a FIFO nothing reads");
        auto started = std::chrono::steady_clock::now();
        std::string reason = FailureReason(fifo, image);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "it waited for a reader";
        EXPECT_EQ(reason.rfind("nothing reads from it: ", 0), 0u) << reason;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    // Device nodes of our own: a failing write to the real /dev/full once removed it.
    const struct {
        const char* Name;
        unsigned Minor; // of the memory devices, major 1
        const char* Reason;
    } devices[] = {
        { "null", 3, "" },
        { "full", 7, "the bytes cannot be written: No space left on device" },
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.Name);
        const std::string node = folder / d.Name;
        if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, d.Minor)) != 0) {
            std::printf("no device node of our own (%s): only root makes one\n", d.Name);
            continue;
        }
        EXPECT_EQ(FailureReason(node, image), d.Reason);
        EXPECT_TRUE(std::filesystem::is_character_file(node)) << "the node was removed or replaced";
    }
}

TEST(PngFile, ANameAsLongAsTheSystemTakesIsWritten)
{
    TScratchFolder folder("long");
    const std::string path = folder / (std::string(255 - 4, 'n') + ".png");

    WritePngFile(path, Gradient());

    EXPECT_TRUE(ReadPngFile(path).Rgba == Gradient().Rgba);
    EXPECT_EQ(Entries(folder.Path()).size(), 1u);
}

TEST(PngFile, AReplacedFileKeepsItsPermissions)
{
    TScratchFolder folder("permissions");
    const std::string path = folder / "frame.png";
    WritePngFile(path, Noise(4, 4));
    using std::filesystem::perms;
    const perms kept = perms::owner_read | perms::owner_write | perms::group_read;
    std::filesystem::permissions(path, kept);

    WritePngFile(path, Gradient());

    EXPECT_EQ(std::filesystem::status(path).permissions(), kept);
    EXPECT_TRUE(ReadPngFile(path).Rgba == Gradient().Rgba);
}

TEST(PngFile, ALinkStaysALinkToTheFileWritten)
{
    TScratchFolder folder("link");
    const std::string file = folder / "file.png";
    const std::string link = folder / "link.png";
    WritePngFile(file, Noise(4, 4));
    std::filesystem::create_symlink("file.png", link);

    WritePngFile(link, Gradient());

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(ReadPngFile(file).Rgba == Gradient().Rgba) << "the file the link names has not the new image";
    EXPECT_EQ(Entries(folder.Path()).size(), 2u);
}
#endif
