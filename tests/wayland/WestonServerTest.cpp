// The compositor fixture the Wayland suites stand on, tried with weston's own
// demo clients: that it starts private and ready, that its screenshot and
// scene graph tell the truth about what a client shows, that its pointer
// reaches clients on the x11-backend, and that it leaves nothing behind.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "WaitUntil.h"
#include "WestonServer.h"
#include "WindowPixels.h"
#include "XvfbServer.h"

#include <sys/stat.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The server tests each build their own TWestonServer and check its reports against a second
// source, such as weston-info's list, the pixels or the X server's output. ShowClient starts a
// demo client in the server's environment and hands back its process with the view found for it;
// Globals runs weston-info and hands back its text. Servers are declared before their clients, and
// the X server before the servers on it, so destruction runs from the client inwards. What weston
// does later than the call that caused it is polled with WaitUntil; the last test only parses a
// fixed text.
constexpr auto ShowLimit = 10s;

// Shared edges count as inside: an inner view ending at 431 fits an outer one that also ends at
// 431.
bool Contains(const TWestonView& outer, const TWestonView& inner)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right() <= outer.Right()
        && inner.Bottom() <= outer.Bottom();
}

// A demo client of weston's on the server, and its top-level once shown.
struct TShownClient {
    std::unique_ptr<TChildProcess> Process;
    // Stays as initialised until a view with the process's own pid turns up; that pid match is
    // what counts as shown.
    TWestonView TopLevel;
};

// Failures here are EXPECTs, since gtest's ASSERT macros need a function returning void. The
// client therefore comes back even when nothing was shown, and callers check for themselves before
// relying on it.
TShownClient ShowClient(const TWestonServer& server, const std::string& program, const std::string& title)
{
    TShownClient client { std::make_unique<TChildProcess>(program, std::vector<std::string> {}, server.Environment()), {} };
    EXPECT_TRUE(WaitUntil(
        [&] {
            // Every poll takes a fresh scene graph. The title alone does not settle it: a view of
            // the same title from another process is passed over.
            std::optional<TWestonView> view = server.SceneGraph().TopLevel(title);
            if (view && view->Pid == client.Process->Pid())
                client.TopLevel = *view;
            // A client that has ended also stops the wait, so a crash at start is reported at once
            // instead of after ShowLimit. The wait then counts as successful, and the pid check
            // below is what fails, with the client's error output.
            return client.TopLevel.Pid == client.Process->Pid() || !client.Process->Running();
        },
        ShowLimit))
        << program << " showed no top-level '" << title << "'";
    EXPECT_EQ(client.TopLevel.Pid, client.Process->Pid())
        << program << " ended or showed nothing: " << client.Process->StandardError();
    return client;
}

// The output is read only after weston-info has ended, so the list is complete. Callers search for
// names with their quotes, which keeps a longer name from matching.
std::string Globals(const TWestonServer& server)
{
    TChildProcess info("weston-info", {}, server.Environment());
    EXPECT_TRUE(info.WaitForExit(ShowLimit).has_value()) << "weston-info did not end";
    return info.StandardOutput();
}

}

TEST(WestonServer, StartsPrivateAndReadyAndLeavesNothingBehind)
{
    // Both are declared outside the block so that they can still be checked once the servers are
    // destroyed.
    std::string folder;
    pid_t pid = -1;
    {
        TWestonServer server;
        // A second server running at the same time would expose a fixed socket name or a shared
        // folder.
        TWestonServer other;
        folder = server.RuntimeDirectory();
        pid = server.Pid();
        EXPECT_NE(server.SocketName(), other.SocketName());
        EXPECT_NE(server.RuntimeDirectory(), other.RuntimeDirectory());
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        // The mask drops the file type bits from st_mode and leaves the permissions: 0700 is
        // access for the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "libwayland refuses a runtime folder others can enter";
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + server.SocketName()));
        // A client started with the fixture's environment reaches this
        // compositor, which offers the shell the backend needs.
        EXPECT_NE(Globals(server).find("'xdg_wm_base'"), std::string::npos) << server.Log();
        EXPECT_TRUE(server.Running());
    }
    // Signal 0 delivers nothing and only asks whether the pid exists. A process that has ended but
    // was not waited for still exists, so this also needs weston to have been reaped.
    EXPECT_NE(kill(pid, 0), 0) << "weston outlived its fixture";
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " was left behind";
}

TEST(WestonServer, OffersASeatOnlyOnTheX11BackendAndXdgShellOnlyWithTheDesktop)
{
    TXvfbServer xvfb;
    struct TCase {
        const char* Name;
        std::string X11Display;
        TWestonShell Shell;
        bool Seat;
        bool XdgShell;
    };
    const TCase cases[] = {
        { "headless", "", TWestonShell::Desktop, false, true },
        { "x11-backend", xvfb.DisplayName(), TWestonShell::Desktop, true, true },
        { "fullscreen shell", "", TWestonShell::FullscreenOnly, false, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWestonServer server(c.X11Display, c.Shell);
        std::string globals = Globals(server);
        EXPECT_EQ(globals.find("'wl_seat'") != std::string::npos, c.Seat);
        EXPECT_EQ(globals.find("'xdg_wm_base'") != std::string::npos, c.XdgShell);
        // Guards the cases that expect a name to be missing: empty output would otherwise satisfy
        // the fullscreen shell's case, which expects neither seat nor xdg_wm_base.
        EXPECT_NE(globals.find("'wl_compositor'"), std::string::npos) << "weston-info reached no compositor";
    }
}

TEST(WestonServer, SceneGraphShowsAClientsTopLevelAndItsSubsurfaces)
{
    TWestonServer server;
    struct TCase {
        const char* Program;
        const char* Title;
        int Width;        // 0: whatever the client's toolkit makes it
        int Height;
        int Subsurfaces;
    };
    const TCase cases[] = {
        { "weston-simple-shm", "simple-shm", 250, 250, 0 },
        { "weston-subsurfaces", "Wayland Sub-surface Demo", 0, 0, 2 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Program);
        TShownClient client = ShowClient(server, c.Program, c.Title);
        ASSERT_TRUE(client.Process->Running());
        if (c.Width) {
            EXPECT_EQ(client.TopLevel.Width, c.Width);
            EXPECT_EQ(client.TopLevel.Height, c.Height);
        }
        EXPECT_TRUE(client.TopLevel.Left >= 0 && client.TopLevel.Right() <= TWestonServer::OutputWidth
            && client.TopLevel.Top >= 0 && client.TopLevel.Bottom() <= TWestonServer::OutputHeight)
            << "top-level at (" << client.TopLevel.Left << ", " << client.TopLevel.Top << ") off the output";
        // A client may map its subsurfaces a few frames after its top-level.
        std::vector<TWestonView> subsurfaces;
        EXPECT_TRUE(WaitUntil(
            [&] {
                // The lambda runs once per poll; without clearing, one subsurface seen twice would
                // count as two.
                subsurfaces.clear();
                for (const TWestonView& view : server.SceneGraph().ViewsOf(client.Process->Pid()))
                    if (view.Role == "wl_subsurface")
                        subsurfaces.push_back(view);
                // At least, not exactly: a surplus ends the wait at once and is reported by the
                // exact comparison below. With 0 expected, the first poll is enough.
                return static_cast<int>(subsurfaces.size()) >= c.Subsurfaces;
            },
            ShowLimit));
        EXPECT_EQ(static_cast<int>(subsurfaces.size()), c.Subsurfaces);
        for (const TWestonView& view : subsurfaces)
            EXPECT_TRUE(Contains(client.TopLevel, view)) << "a subsurface at (" << view.Left << ", " << view.Top
                                                         << ") outside its top-level";
        EXPECT_FALSE(server.SceneGraph().Cursor().has_value()) << "a cursor on a compositor without a seat";
    }
}

TEST(WestonServer, ScreenshotShowsTheDesktopAndTheClientWhereTheSceneGraphPlacesIt)
{
    TWestonServer server;
    TShownClient client = ShowClient(server, "weston-simple-shm", "simple-shm");
    const TWestonView& view = client.TopLevel;
    ASSERT_GT(view.Width, 0);
    TFrameImage image = server.Screenshot();
    ASSERT_EQ(image.Width, TWestonServer::OutputWidth);
    ASSERT_EQ(image.Height, TWestonServer::OutputHeight);
    TWindowPixels shot = PixelsOfImage(image, TRect { 0, 0, image.Width, image.Height });
    int desktopInside = 0;
    int otherOutside = 0;
    for (int y = 0; y < shot.Height; ++y)
        for (int x = 0; x < shot.Width; ++x) {
            // Right and Bottom are exclusive: a view from 181 to 431 covers columns 181 to 430,
            // which is 250 pixels.
            bool inside = x >= view.Left && x < view.Right() && y >= view.Top && y < view.Bottom();
            bool desktop = shot.At(x, y) == TWestonServer::BackgroundColour;
            desktopInside += inside && desktop;
            otherOutside += !inside && !desktop;
        }
    EXPECT_EQ(otherOutside, 0) << "pixels outside the client's view that are not the desktop's colour";
    // Under 1% of the view may have the desktop's colour, fewer than 625 pixels for 250 by 250. A
    // view misplaced by one column could leave just 250 such pixels inside and pass here, but the
    // client's pixels outside it would fail the zero check above.
    EXPECT_LT(desktopInside, view.Width * view.Height / 100) << "the client's pixels are not where its view is";
}

TEST(WestonServer, ScreenshotIsWhatTheOutputShowsEvenWhereABufferLeavesItsUnusedByteZero)
{
    TXvfbServer xvfb;
    TWestonServer server(xvfb.DisplayName());
    // weston's own screenshot tool takes that byte of an XRGB buffer
    // (simple-shm's has zeros in it) for alpha and writes black there.
    TShownClient shm = ShowClient(server, "weston-simple-shm", "simple-shm");
    // simple-shm draws a new frame on every frame callback: stopped, its
    // last frame stays on the output while both are read.
    ASSERT_EQ(kill(shm.Process->Pid(), SIGSTOP), 0);
    // Gives a frame sent just before the stop time to reach the output, so that both reads see the
    // same picture.
    std::this_thread::sleep_for(100ms);
    TFrameImage shot = server.Screenshot();
    TWindowPixels shown = server.OutputPixels(TRect { 0, 0, TWestonServer::OutputWidth, TWestonServer::OutputHeight });
    // Comes before the assertions, since a failing ASSERT leaves the test and the client would
    // stay stopped, unable to act on a SIGTERM.
    kill(shm.Process->Pid(), SIGCONT);
    // Equal sizes let one index run over both pixel arrays below.
    ASSERT_EQ(shown.Width, shot.Width);
    ASSERT_EQ(shown.Height, shot.Height);
    TWindowPixels read = PixelsOfImage(shot, TRect { 0, 0, shot.Width, shot.Height });
    int differing = 0;
    for (std::size_t i = 0; i < read.Rgb.size(); ++i)
        differing += read.Rgb[i] != shown.Rgb[i];
    EXPECT_EQ(differing, 0) << "pixels of the screenshot unlike the output on the X server";
}

TEST(WestonServer, KilledItEndsItsClientsConnections)
{
    TWestonServer server;
    TShownClient client = ShowClient(server, "weston-simple-shm", "simple-shm");
    server.Kill();
    EXPECT_FALSE(server.Running());
    EXPECT_TRUE(client.Process->WaitForExit(5s).has_value()) << "a client still runs 5 s after its compositor died";
}

TEST(WestonServer, UseInThisProcessPointsThisProcessAtItUntilItGoes)
{
    const char* const names[] = { "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "GLPANEL_WINDOW_SYSTEM" };
    // A known value set beforehand tells restoring a variable apart from merely unsetting it.
    for (const char* name : names)
        setenv(name, "before", 1);
    {
        TWestonServer server;
        server.UseInThisProcess();
        // In the order of names: the loop pairs the two arrays by index.
        const std::string expected[] = { server.SocketName(), server.RuntimeDirectory(), "wayland" };
        for (std::size_t i = 0; i < std::size(names); ++i)
            EXPECT_STREQ(std::getenv(names[i]), expected[i].c_str()) << names[i];
    }
    for (const char* name : names) {
        EXPECT_STREQ(std::getenv(name), "before") << name;
        unsetenv(name);
    }
}

TEST(WestonServer, PointerOnTheX11BackendShowsTheShellsCursorAndNoneOverAClientThatSetsNone)
{
    TXvfbServer xvfb;
    TWestonServer server(xvfb.DisplayName());
    // simple-shm never sets a cursor: over it weston shows none.
    TShownClient client = ShowClient(server, "weston-simple-shm", "simple-shm");
    const TWestonView& view = client.TopLevel;
    // Picks a column clear of the client: 20 if its view starts beyond 100, otherwise 20 pixels in
    // from the right edge.
    const int desktopX = view.Left > 100 ? 20 : TWestonServer::OutputWidth - 20;
    struct TCase {
        const char* Where;
        int X;
        int Y;
        bool Cursor;
    };
    const TCase cases[] = {
        { "on the desktop", desktopX, 30, true },
        { "at the client's centre", view.Left + view.Width / 2, view.Top + view.Height / 2, false },
        { "on the desktop again", desktopX, TWestonServer::OutputHeight - 30, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        server.MovePointer(c.X, c.Y);
        std::optional<TWestonView> cursor;
        // The assignment inside the condition keeps the last cursor seen for the checks below.
        // Where none is expected, the wait lasts until the previous one has gone.
        EXPECT_TRUE(WaitUntil([&] { return (cursor = server.SceneGraph().Cursor()).has_value() == c.Cursor; }, 5s))
            << "the cursor should be " << (c.Cursor ? "shown" : "absent");
        if (c.Cursor && cursor) {
            EXPECT_NE(cursor->Pid, client.Process->Pid());
            // The image's hot spot is inside it, so the pointer's point is too.
            EXPECT_TRUE(c.X >= cursor->Left && c.X < cursor->Right() && c.Y >= cursor->Top && c.Y < cursor->Bottom())
                << "cursor view at (" << cursor->Left << ", " << cursor->Top << ") " << cursor->Width << "x"
                << cursor->Height;
        }
    }
}

TEST(WestonSceneGraph, ReadsTitlesWithBracketsAndCommasAndFractionalAndNegativePlaces)
{
    // The title holds the same commas and brackets that separate a view's fields, and the last
    // view has no opacity line.
    const std::string text = "Weston scene graph at 1.0:\n\nOutput 0 (headless):\n\tposition: (0, 0) -> (1024, 768)\n"
                             "Layer 1 (pos 0xfffffffe):\n"
                             "\tView 0 (role wl_pointer-cursor, PID 12, surface ID 22, cursor, 0x55a0):\n"
                             "\t\tposition: (635.5, 507) -> (667.5, 539)\n\t\t[not opaque]\n"
                             "Layer 5 (pos 0x50000000):\n"
                             "\tView 0 (role xdg_toplevel, PID 34, surface ID 3, top-level window 'a, b (c)' of x.y, 0x55b0):\n"
                             "\t\tposition: (181, 102) -> (431, 352)\n\t\t[fully opaque]\n"
                             "\tView 1 (role wl_subsurface, PID 34, surface ID 9, sub-surface, 0x55c0):\n"
                             "\t\tposition: (200, -24) -> (300, 0)\n";
    TWestonSceneGraph graph = ParseWestonSceneGraph(text);
    ASSERT_EQ(graph.Views.size(), 3u);
    ASSERT_TRUE(graph.Cursor().has_value());
    EXPECT_EQ(graph.Cursor()->Layer, 1);
    EXPECT_EQ(graph.Cursor()->Pid, 12);
    // From 635.5 to 667.5: the halves cancel out.
    EXPECT_EQ(graph.Cursor()->Width, 32);
    std::optional<TWestonView> top = graph.TopLevel("a, b (c)");
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->SurfaceId, 3u);
    EXPECT_TRUE(top->Opaque);
    EXPECT_EQ(top->Left, 181);
    EXPECT_EQ(top->Height, 250);
    EXPECT_EQ(graph.ViewsOf(34).size(), 2u);
    EXPECT_EQ(graph.ViewsOf(34)[1].Role, "wl_subsurface");
    EXPECT_FALSE(graph.ViewsOf(34)[1].Opaque);
    EXPECT_EQ(graph.ViewsOf(34)[1].Width, 100);
    EXPECT_EQ(graph.ViewsOf(34)[1].Top, -24) << "a title bar above the output";
    // From -24 to 0: the part above the output counts towards the height.
    EXPECT_EQ(graph.ViewsOf(34)[1].Height, 24);
}
