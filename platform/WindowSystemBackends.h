// The backends a build can have, each a way to connect to its window system.
// Included only by the selection (WindowSystemSelection.cpp) and by the
// backends themselves; a new backend adds its entry point here and its row
// to the selection's table.
#pragma once

#include "WindowSystem.h"

#include <memory>
#include <string>

// The light desktop theme's system colours (SystemColorRgb), for a backend
// whose system has no such colours of its own to ask.
TRgb LightThemeSystemColorRgb(int index);

// The running program's name without its folder (ProgramName), for the
// backends whose system does not name it for them.
std::string RunningProgramName();

// A backend's record of a new window takes what it was asked to be: the
// place, the size (at least 1 by 1), the background and the title.
template <class TRecord>
void TakeWindowParams(TRecord& record, const TWindowParams& params)
{
    record.Left = params.Left;
    record.Top = params.Top;
    record.Width = params.Width < 1 ? 1 : params.Width;
    record.Height = params.Height < 1 ? 1 : params.Height;
    record.Background = params.Background;
    record.Title = params.Title;
}

// Each connects, or throws EWindowSystemError saying what it could not reach.
std::unique_ptr<TWindowSystem> ConnectX11WindowSystem();   // platform/x11
std::unique_ptr<TWindowSystem> ConnectWin32WindowSystem(); // platform/win32
std::unique_ptr<TWindowSystem> ConnectNullWindowSystem();  // platform/null
std::unique_ptr<TWindowSystem> ConnectWaylandWindowSystem(); // platform/wayland
// The Wayland backend when $WAYLAND_DISPLAY names a compositor that offers
// xdg-shell; null, silently, otherwise (a desktop with Xwayland has X too).
std::unique_ptr<TWindowSystem> ConnectWaylandWindowSystemIfOffered();
