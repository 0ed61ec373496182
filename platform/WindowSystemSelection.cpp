// Which backend serves the process: the one GLPANEL_WINDOW_SYSTEM names, of
// those the build has (the null backend, for running without a display).
// Unset, the first backend that offers itself (Wayland, where
// $WAYLAND_DISPLAY names a compositor with xdg-shell), else the build's own
// window system, the first row. A backend named but missing is never a
// reason to pick another: the program says which display it could not open.
#include "WindowSystemBackends.h"
#include "Messages.h"

#include <cstdlib>
#include <string>

namespace {
struct TBackendEntry {
    const char* Name;
    std::unique_ptr<TWindowSystem> (*Connect)();
    // Unset, the connection a backend makes when its system is there, or
    // null (asked in order before the first row is taken); null for none.
    std::unique_ptr<TWindowSystem> (*ConnectIfOffered)() = nullptr;
};

// The first is the default, unless a backend offers itself (ConnectIfOffered).
constexpr TBackendEntry Backends[] = {
#ifdef GLPANEL_WINDOW_SYSTEM_X11
    { "x11", ConnectX11WindowSystem },
#endif
#ifdef GLPANEL_WINDOW_SYSTEM_WIN32
    { "win32", ConnectWin32WindowSystem },
#endif
#ifdef GLPANEL_WINDOW_SYSTEM_WAYLAND
    { "wayland", ConnectWaylandWindowSystem, ConnectWaylandWindowSystemIfOffered },
#endif
    { "null", ConnectNullWindowSystem },
};

bool NoneChosen()
{
    const char* chosen = std::getenv("GLPANEL_WINDOW_SYSTEM");
    return !chosen || !*chosen;
}

std::unique_ptr<TWindowSystem> ConnectOffered()
{
    for (const TBackendEntry& backend : Backends)
        if (backend.ConnectIfOffered)
            if (std::unique_ptr<TWindowSystem> connection = backend.ConnectIfOffered())
                return connection;
    return nullptr;
}

const TBackendEntry& SelectedBackend()
{
    const char* chosen = std::getenv("GLPANEL_WINDOW_SYSTEM");
    if (NoneChosen())
        return Backends[0];
    std::string names;
    for (const TBackendEntry& backend : Backends) {
        if (std::string(chosen) == backend.Name)
            return backend;
        names += names.empty() ? "" : ", ";
        names += backend.Name;
    }
    throw EWindowSystemError(LayerMessage(TMessageId::UnknownWindowSystem, std::string(chosen), names));
}
}

namespace WindowSystemConnection {
// Not a smart pointer: a connection left open at exit stays open rather
// than being torn down in whatever order static destructors run.
TWindowSystem* Open = nullptr;

TWindowSystem& Connect()
{
    if (!Open && NoneChosen())
        Open = ConnectOffered().release();
    if (!Open)
        Open = SelectedBackend().Connect().release();
    return *Open;
}
}

bool WindowSystemConnected() { return WindowSystemConnection::Open != nullptr; }

void CloseWindowSystem()
{
    // Cleared first: whatever the teardown calls finds no connection to use.
    TWindowSystem* closing = WindowSystemConnection::Open;
    WindowSystemConnection::Open = nullptr;
    delete closing;
}
