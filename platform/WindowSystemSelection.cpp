// Which backend serves the process: the build's own window system, unless
// GLPANEL_WINDOW_SYSTEM names another one the build has (the null backend,
// for running without a display). A missing display is never a reason to
// pick another backend: the program says which display it could not open.
#include "WindowSystemBackends.h"
#include "Messages.h"

#include <cstdlib>
#include <string>

namespace {
struct TBackendEntry {
    const char* Name;
    std::unique_ptr<TWindowSystem> (*Connect)();
};

// The first is the default.
constexpr TBackendEntry Backends[] = {
#ifdef GLPANEL_WINDOW_SYSTEM_X11
    { "x11", ConnectX11WindowSystem },
#endif
#ifdef GLPANEL_WINDOW_SYSTEM_WIN32
    { "win32", ConnectWin32WindowSystem },
#endif
    { "null", ConnectNullWindowSystem },
};

const TBackendEntry& SelectedBackend()
{
    const char* chosen = std::getenv("GLPANEL_WINDOW_SYSTEM");
    if (!chosen || !*chosen)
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
