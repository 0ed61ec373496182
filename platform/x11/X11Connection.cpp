// The connection to the X server: opening and closing it, the error handlers
// and the bracket that traps errors around requests.
#include "X11WindowSystem.h"

#include "GlxSurface.h"

#include "WindowSystemBackends.h"
#include "Messages.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
TX11WindowSystem* Connection = nullptr;

// Kept outside the connection object: the IO error handler may run while it
// is being torn down, and must not allocate its way into trouble.
char ConnectedDisplayName[256] = "";

struct TErrorTrap {
    unsigned long FirstSerial = 0;
    int ErrorCode = 0;
};
constexpr int MaxTrapNesting = 8;
TErrorTrap Traps[MaxTrapNesting];
int TrapDepth = 0;
unsigned long UntrappedErrors = 0;

int OnXError(Display*, XErrorEvent* error)
{
    // Innermost trap first: an error belongs to the bracket its request was made in.
    for (int i = TrapDepth - 1; i >= 0; --i) {
        if (i >= MaxTrapNesting)
            continue;
        if (error->serial >= Traps[i].FirstSerial) {
            if (Traps[i].ErrorCode == 0)
                Traps[i].ErrorCode = error->error_code;
            return 0;
        }
    }
    ++UntrappedErrors;
    return 0;
}

[[noreturn]] int OnXIoError(Display*)
{
    // The server is gone: every further Xlib call would fail or block, so
    // report and leave at once, without destructors or another X request.
    std::string message = LayerMessage(TMessageId::DisplayConnectionLost, ConnectedDisplayName);
    message += '\n';
    ssize_t written = write(STDERR_FILENO, message.data(), message.size());
    (void)written;
    _exit(1);
}

std::string DescribeDisplayEnvironment()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return "(DISPLAY is not set)";
    return name;
}
}

int X11XftDpiOf(const char* resources)
{
    if (!resources)
        return 0;
    const char* line = resources;
    while (*line) {
        const char* end = std::strchr(line, '\n');
        std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
        std::string entry(line, length);
        std::size_t start = entry.find_first_not_of(" \t");
        if (start != std::string::npos && entry.compare(start, 8, "Xft.dpi:") == 0) {
            char* parsedEnd = nullptr;
            double dpi = std::strtod(entry.c_str() + start + 8, &parsedEnd);
            // Nothing, garbage, zero or less: no resolution set. What is set
            // is held to the range desktops offer, so that a hostile figure
            // (2400, 9999) cannot make windows huge or wrap their sizes.
            if (parsedEnd == entry.c_str() + start + 8 || !std::isfinite(dpi) || dpi <= 0)
                return 0;
            return std::clamp(static_cast<int>(std::lround(std::min(dpi, 1e6))), MinXftDpi, MaxXftDpi);
        }
        if (!end)
            break;
        line = end + 1;
    }
    return 0;
}

TX11WindowSystem::TX11WindowSystem(Display* display, std::string displayName, int wakeReadFd, int wakeWriteFd)
    : FDisplay(display)
    , FScreen(DefaultScreen(display))
    , FDisplayName(std::move(displayName))
    , FWakeReadFd(wakeReadFd)
    , FWakeWriteFd(wakeWriteFd)
{
    // The desktop's logical resolution, never the server's millimetre figures
    // (Xvfb and many monitors report nonsense there).
    int dpi = X11XftDpiOf(XResourceManagerString(display));
    FPixelsPerInch = dpi > 0 ? dpi : 96;
    SetGl(&GlxBackend());
}

void TX11WindowSystem::InternAtoms()
{
    if (FAtoms.WmProtocols != 0)
        return;
    char names[][24] = { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "_NET_WM_ICON", "_NET_FRAME_EXTENTS",
        "UTF8_STRING", "WM_STATE" };
    char* pointers[] = { names[0], names[1], names[2], names[3], names[4], names[5], names[6] };
    Atom atoms[7] = {};
    XInternAtoms(FDisplay, pointers, 7, False, atoms);
    FAtoms = TX11Atoms { atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6] };
}

TX11WindowSystem::~TX11WindowSystem()
{
    // Gone for the rest of the backend first: whatever the teardown calls
    // (the GL side's hooks) finds no connection to use.
    if (Connection == this)
        Connection = nullptr;
    while (!FWindows.empty())
        DestroyWindow(TopLevelOf(FWindows.begin()->second.get()));
    while (!FWaitingWindows.empty())
        DestroyWindow(TopLevelOf(FWaitingWindows.front().get()));
    X11CloseFonts(FDisplay);
    for (auto& [id, cursor] : FCursors)
        XFreeCursor(FDisplay, cursor);
    for (auto& [depth, gc] : FGcByDepth)
        XFreeGC(FDisplay, gc);
    XCloseDisplay(FDisplay);
    close(FWakeReadFd);
    close(FWakeWriteFd);
}

namespace {
// A write to the socket of a server that has gone (a frame's swap, say)
// must fail and reach OnXIoError, which names the display; by default the
// kernel would kill the program on the spot instead. A handler the host
// installed itself is left alone.
void IgnoreBrokenPipes()
{
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
}
}

std::unique_ptr<TWindowSystem> ConnectX11WindowSystem()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw EWindowSystemError(LayerMessage(TMessageId::CannotOpenDisplay, DescribeDisplayEnvironment()));
    int pipeFds[2] = { -1, -1 };
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        // The display did open: what failed is ours to name, with the system's reason.
        std::string reason = std::strerror(errno);
        std::string name = DisplayString(display);
        XCloseDisplay(display);
        throw EWindowSystemError(LayerMessage(TMessageId::ConnectionSetUpFailed, name,
            "making the pipe that wakes the event loop (pipe2)", reason));
    }
    std::snprintf(ConnectedDisplayName, sizeof ConnectedDisplayName, "%s", DisplayString(display));
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIoError);
    IgnoreBrokenPipes();
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    UntrappedErrors = 0;
    auto connection = std::make_unique<TX11WindowSystem>(display, ConnectedDisplayName, pipeFds[0], pipeFds[1]);
    Connection = connection.get();
    return connection;
}

bool X11Connected() { return Connection != nullptr; }

TX11WindowSystem& X11WindowSystem() { return *Connection; }

Display* X11Display() { return Connection ? Connection->XDisplay() : nullptr; }

int X11Screen() { return Connection ? Connection->XScreen() : 0; }

void X11BeginErrorTrap()
{
    if (TrapDepth < MaxTrapNesting)
        Traps[TrapDepth] = TErrorTrap { Connection ? NextRequest(Connection->XDisplay()) : 0, 0 };
    ++TrapDepth;
}

int X11EndErrorTrap()
{
    if (TrapDepth == 0)
        return 0;
    // Every request of the bracket must have been answered before we can say
    // it went well. When the last one sent already has been (it had a reply),
    // so have all before it, their errors included: a round trip spared.
    if (Connection) {
        Display* display = Connection->XDisplay();
        if (LastKnownRequestProcessed(display) != NextRequest(display) - 1)
            XSync(display, False);
    }
    --TrapDepth;
    return TrapDepth < MaxTrapNesting ? Traps[TrapDepth].ErrorCode : 0;
}

unsigned long X11UntrappedErrorCount() { return UntrappedErrors; }
