// The demo program as its user meets it: the built Project1 runs as a child
// process on an X server of this test's own, and everything is checked from
// outside, through the server and /proc.
// GoogleTest first: Xlib's None and Bool macros would break its templates.
#include <gtest/gtest.h>

#include "MainIcon.h"
#include "Messages.h"
#include "ChildProcess.h"
#include "ProcessStats.h"
#include "Project1Looks.h"
#include "WaitUntil.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Runs the built program as a child on a private server and judges it by window geometry, screen
// pixels, processor time, mapped GL drivers, output and exit status. The fixture shares one server
// between its tests and lets a test body start only when the form and its panel are viewable and
// the caption is painted, so the bodies use Form and Panel directly. The inspection helpers find
// the server through DISPLAY, which is therefore set before any of them is called. Two tests do
// without the fixture: one starts the program with no usable display, the other checks in-process
// the icon that the window icon is compared with.
const std::string Project1Path = GLPANEL_BINARY_DIR "/Project1";

// Sanitizer builds start several times slower; the bounds leave room for them.
constexpr auto StartLimit = 30s;
constexpr auto ExitLimit = 15s;

// Takes the root's direct children whoever made them and whatever their title, so an unexpected
// extra window is counted too; unmapped ones are left out.
std::vector<Window> ViewableTopLevelWindows()
{
    std::vector<Window> viewable;
    for (Window window : ChildWindows(DefaultRootWindow(InspectionDisplay())))
        if (WindowScreenGeometry(window).Viewable)
            viewable.push_back(window);
    return viewable;
}

// A window's place relative to its parent, and its size.
TRect PlaceInParent(Window window)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(InspectionDisplay(), window, &attributes))
        return TRect {};
    // X reports x and y relative to the parent. Right and Bottom are exclusive: a panel at 116 and
    // 185 wide ends at 301.
    return TRect { attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height };
}

// _NET_WM_ICON as the server holds it: width, height, then ARGB pixels.
std::vector<unsigned long> WindowIconProperty(Window window)
{
    Display* display = InspectionDisplay();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The length is counted in 32-bit units, so 1L << 20 is far above the 2 + 32 * 32 = 1026 an
    // icon of this size needs and one call fetches it whole. A missing property also returns
    // Success, but with format 0, and so gives an empty result.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1L << 20, False,
            XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success
        && data && format == 32) {
        // Xlib hands 32-bit items back as longs.
        const long* items = reinterpret_cast<const long*>(data);
        // Where long has 64 bits, an item with its top bit set, such as an opaque 0xFF000000, can
        // arrive sign-extended; the mask brings it back to 32 bits.
        for (unsigned long i = 0; i < count; ++i)
            values.push_back(static_cast<unsigned long>(items[i]) & 0xFFFFFFFFul);
    }
    // Xlib may allocate the buffer even when the format or count is not the wanted one, so it is
    // freed outside the check.
    if (data)
        XFree(data);
    return values;
}

// The fixed part of a message from the table, up to where an argument goes.
std::string MessageBefore(TMessageId id, const std::string& argumentPart)
{
    std::string text = MessageText(id);
    // When the argument part does not occur, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find(argumentPart));
}

// One private server for the whole test process; the program is started
// anew for every test.
class Project1Running : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Server = std::make_unique<TXvfbServer>();
        // The inspection helpers connect to $DISPLAY.
        setenv("DISPLAY", Server->DisplayName().c_str(), 1);
    }

    void SetUp() override
    {
        ASSERT_TRUE(DisplayAvailable());
        Program = std::make_unique<TChildProcess>(Project1Path, std::vector<std::string> {}, OnDisplay(Server->DisplayName()));
        ::testing::AssertionResult ready = WaitUntil(
            [&] {
                // An ended program stops the wait at once; the assertion on Running after it then
                // reports the exit instead of a time-out.
                if (!Program->Running())
                    return true;
                std::vector<Window> forms = FindTopLevelWindows("Form1");
                if (forms.size() != 1 || !WindowScreenGeometry(forms[0]).Viewable)
                    return false;
                std::vector<Window> children = ChildWindows(forms[0]);
                if (children.size() != 1 || !WindowScreenGeometry(children[0]).Viewable)
                    return false;
                // Stored only once both windows are viewable, because the pixel read below needs
                // Panel. A poll that finds no ink yet simply sets them again next time.
                Form = forms[0];
                Panel = children[0];
                // Painted: the caption's ink is on the screen.
                return ReadWindowPixels(Panel).DarkInkBounds().Width() > 0;
            },
            StartLimit);
        // GoogleTest evaluates the streamed message only on failure, so a healthy start never
        // waits for an exit here.
        ASSERT_TRUE(Program->Running()) << "Project1 ended during start-up: "
                                        << Program->WaitForExit(ExitLimit).value_or(TExitStatus {}).Describe()
                                        << "\nstderr: " << Program->StandardError();
        ASSERT_TRUE(ready) << "no painted window 'Form1' with one child within the start-up limit; stderr: "
                           << Program->StandardError();
    }

    void TearDown() override
    {
        // The next SetUp accepts exactly one Form1 on the shared server, so this test's program
        // has to be gone by then.
        Program.reset();
    }


    static inline std::unique_ptr<TXvfbServer> Server;
    std::unique_ptr<TChildProcess> Program;
    Window Form = 0;
    Window Panel = 0;
};

}

TEST_F(Project1Running, ShowsExactlyOneTopLevelWindowCaptionedForm1AtItsStoredPlace)
{
    std::vector<Window> viewable = ViewableTopLevelWindows();
    ASSERT_EQ(viewable.size(), 1u);
    EXPECT_EQ(viewable[0], Form);
    EXPECT_EQ(WindowTitle(Form), "Form1");
    // Screen coordinates. The pointer test builds on them: the panel's left edge on the screen is
    // 192 + 116 = 308.
    TScreenGeometry g = WindowScreenGeometry(Form);
    EXPECT_EQ(g.Left, 192);
    EXPECT_EQ(g.Top, 107);
    EXPECT_EQ(g.Width, 870);
    EXPECT_EQ(g.Height, 640);
}

TEST_F(Project1Running, HoldsOnePanelWindowAtItsStoredPlace)
{
    std::vector<Window> children = ChildWindows(Form);
    ASSERT_EQ(children.size(), 1u);
    TRect place = PlaceInParent(children[0]);
    EXPECT_EQ(place.Left, 116);
    EXPECT_EQ(place.Top, 52);
    EXPECT_EQ(place.Width(), 185);
    EXPECT_EQ(place.Height(), 201);
    EXPECT_TRUE(ChildWindows(Panel).empty()) << "the panel has windows of its own";
}

TEST_F(Project1Running, PanelFaceIsButtonFaceWithTheCaptionCentred)
{
    ExpectFlatPanelWithCentredCaption(ReadWindowPixels(Panel));
}

TEST_F(Project1Running, FormAroundThePanelIsButtonFace)
{
    TWindowPixels pixels = ReadWindowPixels(Form);
    // The panel covers x 116 to 300 and y 52 to 252 of the form. The last sample, (316, 152), lies
    // just to its right at mid-height, and (100, 100) just to its left.
    const TPoint samples[] = { { 5, 5 }, { 100, 100 }, { 400, 300 }, { 860, 630 }, { 116 + 200, 52 + 100 } };
    for (TPoint p : samples)
        EXPECT_EQ(pixels.At(p.X, p.Y), Project1ButtonFace) << "form pixel (" << p.X << ", " << p.Y << ")";
}

TEST_F(Project1Running, PointerIsHiddenOverThePanelAndShownElsewhere)
{
    struct TCase {
        const char* Where;
        TPoint Root;
        bool Visible;
    };
    // Panel on the screen: (192 + 116, 107 + 52) to (493, 360). The order
    // enters, leaves and enters again.
    const TCase cases[] = {
        { "on the desktop", { 20, 20 }, true },
        { "at the panel's centre", { 308 + 92, 159 + 100 }, false },
        { "on the form beside the panel", { 308 - 20, 159 + 100 }, true },
        { "just inside the panel's top-left corner", { 308, 159 }, false },
        { "just outside the panel's bottom-right corner", { 308 + 185, 159 + 201 }, true },
        { "just inside the panel's bottom-right corner", { 308 + 184, 159 + 200 }, false },
        { "on the desktop again", { 1200, 1000 }, true },
    };
    // The corner cases pin the edges to the pixel: 308 + 184 = 492 is the panel's last column and
    // 493 the first one outside it, still over the form.
    for (const TCase& c : cases) {
        WarpPointer(c.Root.X, c.Root.Y);
        EXPECT_TRUE(WaitUntil([&] { return PointerVisible() == c.Visible; }, 2s))
            << "pointer " << c.Where << " (" << c.Root.X << ", " << c.Root.Y << ") should be "
            << (c.Visible ? "visible" : "hidden");
    }
    ExpectNoGlDriverMapped(Program->Pid(), "after the pointer moved over the panel");
}

TEST_F(Project1Running, IdlesWithoutUsingTheProcessor)
{
    std::this_thread::sleep_for(200ms); // let the last start-up events be handled
    double before = ProcessCpuSeconds(Program->Pid());
    std::this_thread::sleep_for(3s);
    double used = ProcessCpuSeconds(Program->Pid()) - before;
    // 0.05 s in 3 s is under 2 % of one processor, which a busy loop would far exceed.
    EXPECT_LT(used, 0.05) << "CPU seconds used in 3 s of idling";
    // A program that quit halfway would also use little time, so it must still be running.
    ASSERT_TRUE(Program->Running());
}

TEST_F(Project1Running, NeverLoadsAGlDriver)
{
    ExpectNoGlDriverMapped(Program->Pid(), "once the window is painted");
    // Repaints: hide the panel behind a window of ours, then uncover it.
    Display* display = InspectionDisplay();
    // Spans x 250 to 650 and y 120 to 520 on the screen, which hides the whole panel (308 to 493,
    // 159 to 360).
    Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 250, 120, 400, 300, 0, 0, 0);
    XSetWindowAttributes attributes {};
    // Set before mapping, so that no window manager would redirect the map or move the cover.
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, cover, CWOverrideRedirect, &attributes);
    XMapRaised(display, cover);
    // Waits until the server has handled the map, so the cover is up before its destruction is
    // requested.
    XSync(display, False);
    XDestroyWindow(display, cover);
    XSync(display, False);
    EXPECT_TRUE(WaitUntil([&] { return ReadWindowPixels(Panel).DarkInkBounds().Width() > 0; }, 5s))
        << "the panel was not painted again after being uncovered";
    std::this_thread::sleep_for(500ms);
    ExpectNoGlDriverMapped(Program->Pid(), "after repaints");
}

TEST_F(Project1Running, WindowIconIsTheProgramIcon32By32)
{
    std::vector<unsigned long> icon;
    // The predicate assigns as it polls, so icon holds the last value read when the wait ends.
    ASSERT_TRUE(WaitUntil([&] { return !(icon = WindowIconProperty(Form)).empty(); }, 2s))
        << "no _NET_WM_ICON on the window";
    ASSERT_GE(icon.size(), 2u);
    EXPECT_EQ(icon[0], 32u);
    EXPECT_EQ(icon[1], 32u);
    // Two size values and 1024 pixels. This keeps icon[2 + i] in range below, given that MainIcon
    // holds 32 * 32 pixels, which its own test asserts.
    ASSERT_EQ(icon.size(), 2u + 32 * 32);
    TIconImage expected = MainIcon();
    int differing = 0;
    for (std::size_t i = 0; i < expected.Pixels.size(); ++i)
        differing += icon[2 + i] != expected.Pixels[i];
    EXPECT_EQ(differing, 0) << "pixels of the window icon differ from the program icon";
}

TEST_F(Project1Running, ClosingTheWindowEndsTheProgramCleanly)
{
    SendCloseRequest(Form);
    std::optional<TExitStatus> status = Program->WaitForExit(ExitLimit);
    ASSERT_TRUE(status.has_value()) << "still running " << ExitLimit.count() << " s after the close request";
    EXPECT_TRUE(status->Exited && status->Code == 0) << status->Describe();
    EXPECT_EQ(Program->StandardError(), "");
    EXPECT_EQ(Program->StandardOutput(), "");
    // The server removes a client's windows when it notices the closed connection, which can be
    // shortly after the process has ended.
    EXPECT_TRUE(WaitUntil([] { return ViewableTopLevelWindows().empty(); }, 2s)) << "a window outlived the program";
}

TEST(Project1WithoutDisplay, SaysWhichDisplayItCannotOpenAndExitsWithStatus1)
{
    struct TCase {
        const char* Name;
        std::optional<std::string> Display;
        std::string Expected;
    };
    // No server listens there: numbers that high are never started here.
    const std::string absent = ":64999";
    // Without a display there is no name to fill in, so only the message's fixed start is
    // expected; the second case expects the full text with ":64999" in it.
    const TCase cases[] = {
        { "DISPLAY unset", std::nullopt, MessageBefore(TMessageId::CannotOpenDisplay, " '%s'") },
        { "DISPLAY names no server", absent, LayerMessage(TMessageId::CannotOpenDisplay, absent) },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChildProcess program(Project1Path, {}, TEnvironmentChanges { { "DISPLAY", c.Display } });
        std::optional<TExitStatus> status = program.WaitForExit(ExitLimit);
        ASSERT_TRUE(status.has_value()) << "still running " << ExitLimit.count() << " s later";
        EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
        EXPECT_NE(program.StandardError().find(c.Expected), std::string::npos)
            << "stderr: " << program.StandardError() << "\nexpected to contain: " << c.Expected;
        EXPECT_EQ(program.StandardOutput(), "");
    }
}

TEST(MainIcon, Is32By32In16ColoursOfTheStandardPalette)
{
    TIconImage icon = MainIcon();
    ASSERT_EQ(icon.Width, 32);
    ASSERT_EQ(icon.Height, 32);
    ASSERT_EQ(icon.Pixels.size(), 32u * 32u);
    const std::set<std::uint32_t> palette = { 0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
        0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF };
    std::set<std::uint32_t> used;
    int transparent = 0;
    for (std::uint32_t pixel : icon.Pixels) {
        std::uint32_t alpha = pixel >> 24;
        // The colour bits of a transparent pixel are not checked and do not count as a used
        // colour.
        if (alpha == 0) {
            ++transparent;
            continue;
        }
        EXPECT_EQ(alpha, 0xFFu) << std::hex << "pixel 0x" << pixel << " is neither opaque nor transparent";
        EXPECT_TRUE(palette.count(pixel & 0xFFFFFF)) << std::hex << "colour 0x" << (pixel & 0xFFFFFF) << " is not in the palette";
        // An opaque 0xFF800000 has alpha 0xFF and enters the set as 0x800000.
        used.insert(pixel & 0xFFFFFF);
    }
    // A picture, not a blank or a filled square.
    EXPECT_GE(used.size(), 3u);
    EXPECT_GT(transparent, 0);
    // Fewer than 512 of the 1024 pixels, so more than half of the icon is drawn.
    EXPECT_LT(transparent, 32 * 32 / 2);
    EXPECT_EQ(icon.Pixels.front() >> 24, 0u) << "the corners are see-through";
    EXPECT_EQ(icon.Pixels.back() >> 24, 0u);
}
