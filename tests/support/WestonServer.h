// A Wayland compositor of the test's own (weston), for tests that run the
// programs on Wayland and look at them from outside: what the compositor
// shows (a screenshot) and how it has placed every surface (its scene graph).
#pragma once

#include "ChildProcess.h"
#include "FrameImage.h"
#include "WindowPixels.h"

#include <sys/types.h>

typedef struct _XDisplay Display;

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One view of weston's scene graph: a surface where the compositor shows it,
// in output coordinates.
struct TWestonView {
    int Layer = -1;          // weston's layer, 0 the topmost (the cursor's is 1)
    std::string Role;        // "xdg_toplevel", "wl_subsurface", "wl_pointer-cursor", "(null)" for the shell's own
    pid_t Pid = -1;          // the client that made the surface
    unsigned SurfaceId = 0;  // the protocol id of the surface within its client
    std::string Description; // weston's words: "top-level window 'TITLE' of APP-ID", "sub-surface", "cursor"
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Opaque = false;     // weston's "[fully opaque]": nothing below shows through

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool IsCursor() const { return Role == "wl_pointer-cursor"; }
    // The title of a top-level window, empty for any other view.
    std::string TopLevelTitle() const;
};

struct TWestonSceneGraph {
    // From the topmost layer down, each layer's views from the top down.
    std::vector<TWestonView> Views;

    // The views of one client, in the same order.
    std::vector<TWestonView> ViewsOf(pid_t pid) const;
    // The cursor's view; none while no cursor is shown.
    std::optional<TWestonView> Cursor() const;
    // The top-level view titled title, if one is shown.
    std::optional<TWestonView> TopLevel(const std::string& title) const;
};

// What `weston-debug scene-graph` prints, read into views. Lines it does not
// know are skipped.
TWestonSceneGraph ParseWestonSceneGraph(const std::string& text);

// The shell weston runs: its desktop (xdg-shell, what the backend needs), or
// its fullscreen shell, which offers no xdg-shell (for the message saying so).
enum class TWestonShell { Desktop, FullscreenOnly };

class TWestonServer {
public:
    // The output's size, which a 870x640 form with its frame's shadow fits in.
    static constexpr int OutputWidth = 1024;
    static constexpr int OutputHeight = 768;
    // The desktop's colour (0xRRGGBB) as weston.ini sets it, a plain one so
    // a screenshot can tell what is a client's from what is not.
    static constexpr std::uint32_t BackgroundColour = 0x204060;

    // Starts weston on a socket and XDG_RUNTIME_DIR (0700) of its own, with
    // tests/support/weston.ini and the screenshooter and scene graph enabled
    // (--debug). Headless (no seat: no pointer, no keyboard) unless
    // x11Display names an X server larger than the output (TXvfbServer's):
    // then it runs in a window there (x11-backend) and XTest input on that
    // server reaches its clients. Returns once a client has connected and
    // finished a round trip, and the desktop shell has painted the desktop;
    // throws std::runtime_error naming what went wrong otherwise. The
    // compositor ends with the test program.
    explicit TWestonServer(const std::string& x11Display = {}, TWestonShell shell = TWestonShell::Desktop);
    // Stops the compositor and removes its folder.
    ~TWestonServer();
    TWestonServer(const TWestonServer&) = delete;
    TWestonServer& operator=(const TWestonServer&) = delete;

    // WAYLAND_DISPLAY's value for it.
    const std::string& SocketName() const { return FSocketName; }
    const std::string& RuntimeDirectory() const { return FRuntimeDirectory; }
    bool Running() const { return FWeston && FWeston->Running(); }
    pid_t Pid() const { return FWeston ? FWeston->Pid() : -1; }
    // Everything weston has logged so far (its --debug log included).
    std::string Log() const;

    // For a child process: WAYLAND_DISPLAY, XDG_RUNTIME_DIR and
    // GLPANEL_WINDOW_SYSTEM=wayland set, DISPLAY removed (so nothing of the
    // program can lean on X unnoticed), the leak checker's options as
    // OnDisplay gives them.
    TEnvironmentChanges Environment() const;
    // The same three variables for this process (DISPLAY is left alone: the
    // x11-backend's tests drive input through it), until the server goes.
    void UseInThisProcess();

    // The whole output as weston composes it (cursor included), opaque, rows
    // from the top, read through weston's screenshooter protocol; a failure
    // of the test and an empty image when it cannot be taken.
    TFrameImage Screenshot() const;
    // Every view on screen now; a failure of the test and no views when it cannot be read.
    TWestonSceneGraph SceneGraph() const;

    // x11-backend only: moves the pointer to a point of the output, as a
    // user's mouse would (XTest), leaving weston's window and coming back
    // first so weston hears a motion even when the point has not changed.
    void MovePointer(int x, int y) const;
    // x11-backend only: moves the pointer there and clicks the first button.
    void Click(int x, int y) const;
    // x11-backend only: an area of the output as weston's window on the X
    // server shows it, read back with XGetImage (a visual without alpha, so
    // no byte a client left undefined is taken for transparency, as the
    // screenshot's PNG does); empty pixels when it cannot be read.
    TWindowPixels OutputPixels(const TRect& area) const;

    // Ends the compositor now (SIGKILL, as a crash would); its clients lose
    // their connection.
    void Kill();

private:
    // Runs use on a connection of its own to the x11-backend's X server, with
    // weston's window there; a failure of the test when there is none.
    void UseX11(const std::function<void(Display*, unsigned long window)>& use) const;

    std::unique_ptr<TChildProcess> FWeston;
    std::string FRuntimeDirectory;
    std::string FSocketName;
    std::string FX11Display;
    struct TSavedVariable {
        std::string Name;
        std::optional<std::string> Value;
    };
    std::vector<TSavedVariable> FSavedVariables;
};
