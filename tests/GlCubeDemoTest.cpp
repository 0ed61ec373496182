// CubeDemo run as a program on an X server of its own, watched from outside:
// its cube hides its back faces, W switches it to outlines and back, a
// resized window is re-projected, dragging turns the cube and the wheel
// moves it nearer and away, the caption shows the frame rate, --capture
// writes a frame to a PNG file and ends the program, and one it cannot write
// leaves what was at the path as it was.
#include <gtest/gtest.h>

#include "CubeFaces.h"
#include "ChildProcess.h"
#include "FileSizeLimit.h"
#include "WaitUntil.h"
#include "PngRead.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {
using namespace std::chrono_literals;

// The background colour. A pixel of any other colour counts as part of the cube.
constexpr std::uint32_t Black = 0x000000;

// From the eye to the cube's centre, in units in which a face lies 1 from that centre. The
// expected sizes and the limit between seen and hidden faces are both worked out from it, so it
// must agree with the distance the demo starts at.
constexpr double CubeDistance = 6.0;

// Counts the pixels that are not background, the measure by which filled faces and outlines are
// told apart.
int Lit(const TWindowPixels& pixels) { return static_cast<int>(pixels.Rgb.size()) - pixels.Count(Black); }

// Runs one demo on an X server of its own and keeps a separate connection to that server, through
// which the tests read pixels and send input. WaitForWindow must have succeeded before anything
// that reads or drives the window is called, because it is what finds the window they act on.
class TRunningDemo {
public:
    // A file size limit other than 0 is the demo's alone (its X server has none).
    explicit TRunningDemo(const std::vector<std::string>& arguments, std::size_t fileSizeLimit = 0)
    {
        FDisplay = XOpenDisplay(FServer.DisplayName().c_str());
        if (!FDisplay)
            throw std::runtime_error("cannot open the test's own display " + FServer.DisplayName());
        // Lives until the constructor returns, long enough for the demo to inherit the limit when
        // it is started. The server is a member and so was already running before the limit was
        // set.
        std::optional<TFileSizeLimit> limit;
        if (fileSizeLimit != 0)
            limit.emplace(fileSizeLimit);
        FProgram = std::make_unique<TChildProcess>(
            GLPANEL_BINARY_DIR "/CubeDemo", arguments, OnDisplay(FServer.DisplayName()));
    }
    ~TRunningDemo()
    {
        // The demo ends first, while its display still exists. The server goes last, when the
        // members are destroyed after this body.
        FProgram.reset();
        XCloseDisplay(FDisplay);
    }

    // Waits for the demo's mapped top-level window.
    ::testing::AssertionResult WaitForWindow(std::chrono::milliseconds limit)
    {
        ::testing::AssertionResult mapped = WaitUntil([&] { return FindWindow() != 0; }, limit);
        // A failed result takes further text, so what was waited for is added to the failure that
        // the caller prints.
        if (!mapped)
            mapped << " for a viewable window captioned 'CubeDemo...'";
        return mapped;
    }

    // The window as the screen shows it; empty when it cannot be read.
    TWindowPixels Read() { return ReadWindowPixelsOn(FDisplay, FWindow); }

    // Reads the window until what it shows satisfies shown.
    ::testing::AssertionResult WaitUntilShown(const std::function<bool(const TWindowPixels&)>& shown, std::chrono::milliseconds limit)
    {
        // An empty read counts as not shown yet, so shown never has to deal with a window without
        // pixels.
        return WaitUntil([&] {
            TWindowPixels pixels = Read();
            return !pixels.Rgb.empty() && shown(pixels);
        }, limit);
    }

    // Sends the press and the release straight to the demo's window, so the key arrives whether or
    // not the window has the input focus. The event is zeroed first, which leaves no modifier keys
    // held.
    void PressKey(KeySym keysym)
    {
        for (int type : { KeyPress, KeyRelease }) {
            XKeyEvent key {};
            key.type = type;
            key.display = FDisplay;
            key.window = FWindow;
            key.root = DefaultRootWindow(FDisplay);
            key.same_screen = True;
            key.keycode = XKeysymToKeycode(FDisplay, keysym);
            XSendEvent(FDisplay, FWindow, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                reinterpret_cast<XEvent*>(&key));
        }
        // Makes sure the server has dealt with the requests, not that the demo has acted on them.
        // Callers have to wait for the effect to show.
        XSync(FDisplay, False);
    }

    // Returns once the server has the request. The demo draws at the new size some time later, so
    // the caller waits for a frame of that size.
    void Resize(int width, int height)
    {
        XResizeWindow(FDisplay, FWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(FDisplay, False);
    }

    std::string Title() { return WindowTitle(FWindow, FDisplay); }

    // Through XTest, as a user's mouse: the pointer to (x, y) of the demo's
    // window, a button pressed or released (4 and 5: the wheel).
    void MovePointer(int x, int y)
    {
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        // XTest moves the pointer in root window coordinates, so the point is translated from
        // wherever the window lies. Points outside the window are allowed, and the dragging test
        // uses one.
        XTranslateCoordinates(FDisplay, FWindow, DefaultRootWindow(FDisplay), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(FDisplay, DefaultScreen(FDisplay), rootX, rootY, CurrentTime);
        XSync(FDisplay, False);
    }
    // Acts wherever the pointer is at that moment, so MovePointer comes first.
    void Button(unsigned int button, bool press)
    {
        XTestFakeButtonEvent(FDisplay, button, press ? True : False, CurrentTime);
        XSync(FDisplay, False);
    }

    TChildProcess& Program() { return *FProgram; }

private:
    // Looks through the root's children for a viewable one whose caption starts with CubeDemo.
    // Returns 0 when there is none yet, and WaitForWindow then tries again.
    Window FindWindow()
    {
        for (Window child : ChildWindows(DefaultRootWindow(FDisplay), FDisplay)) {
            XWindowAttributes attributes {};
            // Set before the child is known to be the right one, because Title reads the caption
            // of FWindow. After a search that found nothing it holds the last child tried, not the
            // demo's window.
            FWindow = child;
            if (XGetWindowAttributes(FDisplay, child, &attributes) && attributes.map_state == IsViewable
                && Title().starts_with("CubeDemo"))
                return child;
        }
        return 0;
    }

    // Declared first because the order counts: the server must be up before the constructor
    // connects to it and starts the demo, and members are destroyed in reverse, so it outlives
    // both.
    TXvfbServer FServer;
    Display* FDisplay = nullptr;
    std::unique_ptr<TChildProcess> FProgram;
    Window FWindow = 0;
};

// The arguments that hold the cube still at these angles. std::to_string writes six decimals, so
// 25 is passed as 25.000000.
std::vector<std::string> Still(double aboutX, double aboutY)
{
    return { "--still", std::to_string(aboutX), std::to_string(aboutY) };
}

TEST(GlCubeDemo, CubeHidesItsBackFaces)
{
    struct TCase {
        double AboutX;
        double AboutY;
    };
    // The pose straight on, two turned to either side and one tipped right over, so that different
    // faces are hidden each time.
    for (TCase c : { TCase { 0, 0 }, TCase { 25, 35 }, TCase { -30, 200 }, TCase { 140, -60 } }) {
        SCOPED_TRACE("still at " + std::to_string(c.AboutX) + ", " + std::to_string(c.AboutY));
        TRunningDemo demo(Still(c.AboutX, c.AboutY));
        ASSERT_TRUE(demo.WaitForWindow(5s)) << demo.Program().StandardError();
        ASSERT_TRUE(demo.WaitUntilShown(CubeDrawn, 5s)) << "no cube drawn";
        TWindowPixels pixels = demo.Read();
        for (const TFaceColour& face : CubeFaces) {
            // A face is seen from the eye when its normal points closer to
            // the eye than its centre's line of sight (1 / distance).
            double z = TurnedNormalZ(face.Normal, c.AboutX, c.AboutY);
            int count = pixels.Count(face.Rgb);
            // The limit is 1 / 6, about 0.167. Straight on, a side face has z = 0, below 0.117,
            // and must not show a single pixel, while the front face has z = 1, above 0.317, and
            // must show plenty. Between the two bounds a face is seen nearly edge-on and covers
            // too little to judge, so nothing is expected of it.
            if (z < 1.0 / CubeDistance - 0.05) {
                EXPECT_EQ(count, 0) << face.Name << " faces away yet shows";
            } else if (z > 1.0 / CubeDistance + 0.15) {
                EXPECT_GT(count, 200) << face.Name << " faces the eye yet is hidden";
            }
        }
        if (c.AboutX == 0 && c.AboutY == 0) {
            // Red is the front face, which covers the middle of the window when the cube is not
            // turned.
            EXPECT_EQ(pixels.At(pixels.Width / 2, pixels.Height / 2), 0xFF0000u);
        }
    }
}

TEST(GlCubeDemo, WKeySwitchesToOutlinesAndBack)
{
    TRunningDemo demo(Still(25, 35));
    ASSERT_TRUE(demo.WaitForWindow(5s)) << demo.Program().StandardError();
    ASSERT_TRUE(demo.WaitUntilShown(CubeDrawn, 5s));
    // The number of lit pixels with the faces filled, the measure for both switches below.
    int filled = Lit(demo.Read());

    demo.PressKey(XK_w);
    // More than 0 rules out a window that merely went black. Less than a tenth of the filled count
    // can only be lines.
    EXPECT_TRUE(demo.WaitUntilShown([&](const TWindowPixels& p) { return Lit(p) > 0 && Lit(p) < filled / 10; }, 5s))
        << "W did not switch to outlines";
    TWindowPixels outlined = demo.Read();
    EXPECT_EQ(outlined.At(outlined.Width / 2, outlined.Height / 2), Black) << "the inside of an outline is empty";
    // Green is the face at the back, which culling hides while faces are filled. Its edges show
    // only if outlines are drawn without culling.
    EXPECT_GT(outlined.Count(0x00FF00), 0) << "outlines show the back edges too";

    demo.PressKey(XK_w);
    // Nine tenths and not the whole count, to leave room for small differences between the two
    // filled pictures.
    EXPECT_TRUE(demo.WaitUntilShown([&](const TWindowPixels& p) { return Lit(p) > filled * 9 / 10; }, 5s))
        << "a second W did not fill the faces again";
}

TEST(GlCubeDemo, ResizedWindowIsReprojected)
{
    TRunningDemo demo(Still(0, 0));
    ASSERT_TRUE(demo.WaitForWindow(5s)) << demo.Program().StandardError();
    ASSERT_TRUE(demo.WaitUntilShown(CubeDrawn, 5s));

    // The front face, 1 nearer than the cube's centre, fills this share of
    // the height under a 45-degree field of view, whatever the window's shape.
    double share = (2.0 / (CubeDistance - 1.0)) / (2.0 * std::tan(22.5 * std::numbers::pi / 180.0));
    struct TSize {
        int Width;
        int Height;
    };
    // Two sizes of the same 4:3 shape and one taller than it is wide, where a projection that kept
    // the old shape would stretch the face.
    for (TSize size : { TSize { 640, 480 }, TSize { 400, 300 }, TSize { 300, 420 } }) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        demo.Resize(size.Width, size.Height);
        auto centred = [&](const TWindowPixels& p) {
            // Frames read before the resize has taken effect have the old size and are passed over
            // until the wait ends.
            if (p.Width != size.Width || p.Height != size.Height)
                return false;
            // The box starts inside out so that the first red pixel sets all four sides. If there
            // is none, right stays at -1 and the check below fails.
            int left = p.Width, right = -1, top = p.Height, bottom = -1;
            for (int y = 0; y < p.Height; ++y)
                for (int x = 0; x < p.Width; ++x)
                    if (p.At(x, y) == 0xFF0000u) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            // share is 0.4 / 0.828, about 0.483, so the face should measure about 232 pixels in a
            // window 480 high, 145 at 300 and 203 at 420.
            double expected = share * size.Height;
            // The width is held against the share of the height too, since the face is square and
            // must stay so in any window. Three pixels are allowed for rounding at the edges.
            return right >= 0 && std::abs((left + right) / 2.0 - size.Width / 2.0) <= 3
                && std::abs((top + bottom) / 2.0 - size.Height / 2.0) <= 3
                && std::abs(bottom - top + 1 - expected) <= 3 && std::abs(right - left + 1 - expected) <= 3;
        };
        EXPECT_TRUE(demo.WaitUntilShown(centred, 5s)) << "the square face is not centred at its projected size";
    }
}

TEST(GlCubeDemo, DraggingTurnsTheCube)
{
    TRunningDemo demo(Still(0, 0));
    ASSERT_TRUE(demo.WaitForWindow(5s)) << demo.Program().StandardError();
    ASSERT_TRUE(demo.WaitUntilShown(CubeDrawn, 5s));
    // Cyan is the left face. It must be absent at first, or its appearing later would not prove
    // that the drag turned the cube.
    ASSERT_EQ(demo.Read().Count(0x00FFFF), 0) << "the left face shows before any drag";
    // 90 pixels to the right turn the cube 45 degrees about the vertical
    // axis, bringing its left face round. Pressed at the window's right
    // edge, the drag goes on off the window, where the panel's capture
    // keeps it reporting.
    demo.MovePointer(630, 240);
    // The window is 640 wide, so the button goes down 10 pixels inside its right edge and the
    // pointer ends 80 pixels beyond it. The 90 pixels make 45 degrees, half a degree for each
    // pixel.
    demo.Button(1, true);
    demo.MovePointer(720, 240);
    demo.Button(1, false);
    // At 45 degrees the front and left faces are turned equally far from the eye, so both must
    // cover a good area. A drag the wrong way would bring round the right face instead, and one
    // that ran on too far would lose the front.
    auto turned = [](const TWindowPixels& p) {
        return CubeDrawn(p) && p.Count(0x00FFFF) > 2000 && p.Count(0xFF0000) > 2000;
    };
    EXPECT_TRUE(demo.WaitUntilShown(turned, 5s)) << "the cube did not turn its left face to the eye";
}

TEST(GlCubeDemo, WheelBringsTheCubeNearerAndTakesItAway)
{
    TRunningDemo demo(Still(0, 0));
    ASSERT_TRUE(demo.WaitForWindow(5s)) << demo.Program().StandardError();
    ASSERT_TRUE(demo.WaitUntilShown(CubeDrawn, 5s));
    int start = demo.Read().Count(0xFF0000);
    // Wheel events go to the window under the pointer, so it is put in the middle of the demo's
    // window first.
    demo.MovePointer(320, 240);
    auto turnWheel = [&](unsigned int button, int notches) {
        // X reports the wheel as buttons: one notch is a press and a release of button 4 (away
        // from the user) or 5 (toward the user).
        for (int i = 0; i < notches; ++i) {
            demo.Button(button, true);
            demo.Button(button, false);
        }
    };
    // The face's area grows with the inverse square of its distance, 5 at the start. Half as much
    // area again means the face has come to about 4.1 or nearer.
    turnWheel(4, 3);
    EXPECT_TRUE(demo.WaitUntilShown([&](const TWindowPixels& p) { return p.Count(0xFF0000) > start * 3 / 2; }, 5s))
        << "three notches away from the user did not bring the front face nearer";
    // Three of the six notches undo the earlier ones and three go beyond the start. Less than
    // three quarters of the area means a distance of more than about 5.8, and more than 0 pixels
    // that the cube is still in view.
    turnWheel(5, 6);
    EXPECT_TRUE(demo.WaitUntilShown(
        [&](const TWindowPixels& p) { return p.Count(0xFF0000) > 0 && p.Count(0xFF0000) < start * 3 / 4; }, 5s))
        << "six notches toward the user did not take it further away than at the start";
}

TEST(GlCubeDemo, CaptureWritesTheFrameAndEnds)
{
    // The process number keeps test runs at the same time from writing each other's file.
    const std::string path = ::testing::TempDir() + "glpanel-cubedemo-" + std::to_string(::getpid()) + ".png";
    TRunningDemo demo({ "--still", "0", "0", "--capture", path });
    auto status = demo.Program().WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "CubeDemo --capture did not end";
    EXPECT_TRUE(status->Exited && status->Code == 0) << status->Describe() << ": " << demo.Program().StandardError();
    TFrameImage frame = ReadPngFile(path);
    // Removed as soon as it is read, so that a failing check further down does not leave it
    // behind.
    std::remove(path.c_str());
    ASSERT_EQ(frame.Width, 640);
    ASSERT_EQ(frame.Height, 480);
    TWindowPixels pixels;
    pixels.Width = frame.Width;
    pixels.Height = frame.Height;
    int translucent = 0;
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
            const std::uint8_t* p = frame.Pixel(x, y);
            // Packs the file's separate bytes into the form in which window pixels are compared,
            // so the same CubeDrawn judges both: 255, 0, 0 becomes 0xFF0000.
            pixels.Rgb.push_back((std::uint32_t { p[0] } << 16) | (std::uint32_t { p[1] } << 8) | p[2]);
            // Adds 1 for each pixel that is not fully opaque. The frame must have none, or the
            // picture would let a viewer's background through.
            translucent += p[3] != 0xFF;
        }
    EXPECT_TRUE(CubeDrawn(pixels)) << "the captured frame is not the cube";
    EXPECT_EQ(pixels.At(320, 240), 0xFF0000u) << "the front face is not at the centre";
    EXPECT_EQ(pixels.Count(0x00FF00), 0) << "the back face shows";
    EXPECT_EQ(translucent, 0);
}

TEST(GlCubeDemo, CaptureWithoutADisplayIsTheOneOnX11)
{
    const std::vector<std::string> still = { "--still", "25", "35", "--capture" };
    // Runs the demo through start with a capture path of its own and returns the frame. It returns
    // a value, so it can only use EXPECT. If the demo did not end, it gives back an empty frame,
    // which the size checks further down then catch.
    auto captured = [&](const std::string& where, const std::function<std::unique_ptr<TChildProcess>(
                                                      const std::vector<std::string>&)>& start) {
        const std::string path = ::testing::TempDir() + "glpanel-cubedemo-" + where + "-" + std::to_string(::getpid()) + ".png";
        std::vector<std::string> arguments = still;
        arguments.push_back(path);
        std::unique_ptr<TChildProcess> program = start(arguments);
        auto status = program->WaitForExit(20s);
        EXPECT_TRUE(status && status->Exited && status->Code == 0)
            << where << ": " << (status ? status->Describe() : "did not end") << ": " << program->StandardError();
        TFrameImage frame = status ? ReadPngFile(path) : TFrameImage {};
        std::remove(path.c_str());
        return frame;
    };
    TXvfbServer server;
    TFrameImage onX11 = captured("x11", [&](const std::vector<std::string>& arguments) {
        return std::make_unique<TChildProcess>(GLPANEL_BINARY_DIR "/CubeDemo", arguments, OnDisplay(server.DisplayName()));
    });
    TFrameImage offScreen = captured("null", [](const std::vector<std::string>& arguments) {
        // The display variable is given no value at all, and the null window system is asked for
        // by name, so the frame has to be drawn without an X server.
        TEnvironmentChanges noDisplay = OnDisplay("");
        noDisplay["DISPLAY"] = std::nullopt;
        noDisplay["GLPANEL_WINDOW_SYSTEM"] = "null";
        return std::make_unique<TChildProcess>(GLPANEL_BINARY_DIR "/CubeDemo", arguments, noDisplay);
    });
    ASSERT_EQ(offScreen.Width, onX11.Width);
    ASSERT_EQ(offScreen.Height, onX11.Height);
    // Without a fixed size, two empty frames would pass as equal.
    ASSERT_EQ(onX11.Width, 640);
    int differing = 0;
    // Steps through the pixels four bytes at a time and counts a pixel once, however many of its
    // channels differ. The sizes were found equal above, so the same index is valid in both
    // frames.
    for (std::size_t i = 0; i < onX11.Rgba.size(); i += 4)
        differing += !std::equal(&onX11.Rgba[i], &onX11.Rgba[i] + 4, &offScreen.Rgba[i]);
    // The same rasteriser draws both: at most a few pixels on the edges may round otherwise.
    EXPECT_LE(differing, 16);
}

// A machine whose EGL has no vendor that renders (glvnd given none to load)
// has no GL without a display: the demo says so by name and writes nothing,
// rather than a blank frame taken for a capture.
TEST(GlCubeDemo, CaptureWithoutAnEglVendorSaysWhatIsMissingAndWritesNothing)
{
    const std::string path = ::testing::TempDir() + "glpanel-cubedemo-no-egl-" + std::to_string(::getpid()) + ".png";
    // Clears away a file from an earlier run, so that one found at the end can only come from this
    // demo.
    std::remove(path.c_str());
    TEnvironmentChanges noEgl = OnDisplay("");
    noEgl["DISPLAY"] = std::nullopt;
    noEgl["GLPANEL_WINDOW_SYSTEM"] = "null";
    // glvnd loads only the vendor files named here, and a path that does not exist leaves it with
    // none.
    noEgl["__EGL_VENDOR_LIBRARY_FILENAMES"] = "/nonexistent.json";
    TChildProcess program(GLPANEL_BINARY_DIR "/CubeDemo", { "--still", "25", "35", "--capture", path }, noEgl);
    auto status = program.WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "CubeDemo --capture did not end";
    EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
    // The whole error output is compared, so a further line from the demo or a library fails the
    // test as well.
    EXPECT_EQ(program.StandardError(),
        "OpenGL cannot be drawn without a display: EGL has no EGL_MESA_platform_surfaceless\n"
        "CubeDemo: OpenGL is not available on display '(no display)': the display offers no OpenGL pixel format\n");
    EXPECT_FALSE(std::filesystem::exists(path)) << "a capture was written with no GL to draw it";
}

// Whatever was at the path is there as it was afterwards: a file on a full
// file system (a file size limit the demo inherits), a device node (one of
// our own, a /dev/full), a FIFO nothing reads.
TEST(GlCubeDemo, CaptureThatCannotBeWrittenSaysWhyFailsAndLeavesThePathAsItWas)
{
    const std::string folder = ::testing::TempDir() + "glpanel-cubedemo-" + std::to_string(::getpid()) + "-unwritten";
    // A folder left by an earlier run under the same process number would upset mkfifo, which
    // fails on an existing name, and the listing at the end.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string kept = folder + "/kept.png";
    { std::ofstream(kept, std::ios::binary) << "an earlier capture"; }
    // No process opens this for reading, so opening it for writing without waiting fails at once.
    // A demo that waited for a reader would never end and would run into the time limit below.
    const std::string fifo = folder + "/fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string full = folder + "/full";
    // Character device 1, 7 is Linux's /dev/full, where every write fails for lack of space.
    // Making a node needs root's rights, so without them the case is left out.
    const bool haveNode = mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;

    // Tells the loop what should still be found at the path when the demo has ended.
    enum class TKind { Missing, File, Fifo, Device };
    const struct {
        const char* Name;
        std::string Path;
        TKind Kind;
        bool FullFileSystem;
        const char* Reason;
    } cases[] = {
        { "a folder that does not exist", "/nonexistent-folder/cube.png", TKind::Missing, false,
            "a temporary file cannot be made beside it: No such file or directory" },
        { "a file on a full file system", kept, TKind::File, true,
            "the bytes cannot be written: File too large" },
        { "a FIFO nothing reads", fifo, TKind::Fifo, false, "nothing reads from it: No such device or address" },
        { "a device node that is full", full, TKind::Device, false,
            "the bytes cannot be written: No space left on device" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Kind == TKind::Device && !haveNode) {
            std::printf("no device node of our own: only root makes one\n");
            continue;
        }
        // Less than the frame's PNG file.
        TRunningDemo demo({ "--capture", c.Path }, c.FullFileSystem ? 1024 : 0);
        auto status = demo.Program().WaitForExit(20s);
        ASSERT_TRUE(status.has_value()) << "CubeDemo --capture did not end";
        // Exited matters as much as the code: writing past a file size limit raises SIGXFSZ, which
        // by default kills the process. The demo has to live on to report the error.
        EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
        EXPECT_EQ(demo.Program().StandardError(),
            "CubeDemo: Cannot write the PNG file '" + c.Path + "': " + c.Reason + "\n");
        switch (c.Kind) {
        case TKind::Missing:
            break;
        case TKind::File: {
            std::ifstream in(kept, std::ios::binary);
            // Read back whole: a capture written straight into the file would have cut the old
            // contents off before failing.
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "an earlier capture")
                << "the earlier capture is not as it was";
            break;
        }
        case TKind::Fifo:
            // A temporary file renamed over the path would have put an ordinary file in its place.
            // The device node below is checked for the same reason.
            EXPECT_TRUE(std::filesystem::is_fifo(c.Path));
            break;
        case TKind::Device:
            EXPECT_TRUE(std::filesystem::is_character_file(c.Path));
            break;
        }
    }
    // The list catches both kinds of damage at once: one of the files gone, or a temporary file
    // left beside them.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> made { "fifo.png", "kept.png" };
    if (haveNode)
        made.insert(made.begin() + 1, "full");
    EXPECT_EQ(left, made) << "something was removed, or left beside them";
    std::filesystem::remove_all(folder);
}

// A command line that cannot be used is refused before any window opens,
// with the reason and status 2, as command-line tools do.
TEST(GlCubeDemo, UnusableCommandLinesAreRefusedWithStatus2)
{
    struct TCase {
        std::vector<std::string> Arguments;
        const char* Reason;
    };
    // Number parsers such as strtod take nan, inf and -infinity, stop quietly after the 12 of
    // 12deg, and turn 1e999 into infinity because a double ends near 1.8e308. Each of these has to
    // be refused explicitly. The other cases are missing, empty and unknown arguments.
    const TCase cases[] = {
        { { "--still", "nan", "0" }, "--still: 'nan' is not a finite number of degrees" },
        { { "--still", "0", "inf" }, "--still: 'inf' is not a finite number of degrees" },
        { { "--still", "-infinity", "0" }, "--still: '-infinity' is not a finite number of degrees" },
        { { "--still", "ten", "20" }, "--still: 'ten' is not a finite number of degrees" },
        { { "--still", "12deg", "20" }, "--still: '12deg' is not a finite number of degrees" },
        { { "--still", "", "20" }, "--still: '' is not a finite number of degrees" },
        { { "--still", "1e999", "0" }, "--still: '1e999' is not a finite number of degrees" },
        { { "--still", "30" }, "--still needs two angles in degrees" },
        { { "--capture" }, "--capture needs the name of the PNG file to write" },
        { { "--capture", "" }, "--capture needs the name of the PNG file to write" },
        { { "--fast" }, "unknown argument '--fast'" },
    };
    for (const TCase& c : cases) {
        std::string line;
        // Quoted so that an empty argument can be seen in the trace.
        for (const std::string& argument : c.Arguments)
            line += " '" + argument + "'";
        SCOPED_TRACE("CubeDemo" + line);
        TRunningDemo demo(c.Arguments);
        auto status = demo.Program().WaitForExit(10s);
        ASSERT_TRUE(status.has_value()) << "CubeDemo did not end";
        // Status 2 sets a wrong command line apart from a capture that failed, which ends with 1.
        EXPECT_TRUE(status->Exited && status->Code == 2) << status->Describe();
        const std::string& error = demo.Program().StandardError();
        // rfind from position 0 can only match at the very start, so this asks whether the output
        // begins with the reason. The usage line follows it, which is why the whole text is not
        // compared.
        EXPECT_EQ(error.rfind(std::string("CubeDemo: ") + c.Reason, 0), 0u) << error;
        EXPECT_NE(error.find("\nusage: CubeDemo "), std::string::npos) << error;
        EXPECT_FALSE(demo.WaitForWindow(0ms)) << "a refused command line opened a window";
    }
}

TEST(GlCubeDemo, CaptionShowsTheFrameRate)
{
    TRunningDemo demo({});
    ASSERT_TRUE(demo.WaitForWindow(5s)) << demo.Program().StandardError();
    // regex_match wants the whole caption to fit, so one that has no rate yet is not accepted and
    // the wait goes on.
    const std::regex pattern("CubeDemo - ([0-9]+) fps");
    std::smatch match;
    std::string title;
    // The caption is stored in title before it is matched, because match keeps iterators into the
    // string and is still read after the wait.
    ASSERT_TRUE(WaitUntil([&] { return std::regex_match(title = demo.Title(), match, pattern); }, 5s))
        << "caption: " << title;
    int rate = std::stoi(match[1].str());
    // How fast the demo runs depends on the machine, so the rate only has to be more than 0 and is
    // otherwise just printed.
    EXPECT_GT(rate, 0);
    std::cout << "CubeDemo under Xvfb: " << rate << " frames per second\n";
}
}
