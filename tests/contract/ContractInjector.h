// What the window-system contract cases need from outside the backend under
// test: input and outside events made the way its own system makes them,
// and a look at the screen where there is one. Each build of the suite
// links one: the null backend's posts events, X11's fakes them on the server
// through XTest (or does what another client or a window manager would),
// Win32's sends them with SendInput or posts the messages, Wayland's fakes
// them through XTest on the X server weston's x11-backend runs on.
#pragma once

#include "WindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class IContractInjector {
public:
    virtual ~IContractInjector() = default;

    // "null", "x11", "win32" or "wayland": the backend this injector drives.
    virtual std::string Backend() const = 0;
    // Makes every request of the backend and of the injector reach the
    // system, so that what the system sends back for them can be pumped.
    virtual void Flush() = 0;

    // The keyboard focus moved to the window, as a click or the user's
    // window manager moves it; nothing where the system has no focus.
    virtual void FocusOn(HWND window) = 0;
    // A key pressed (down) or let go while the keyboard focus is on the
    // window, top-level or child.
    virtual void Key(HWND focus, TVirtualKey key, bool down) = 0;
    // The pointer moved to (x, y) of the window's client area; the point
    // may lie outside the window.
    virtual void MovePointer(HWND window, int x, int y) = 0;
    // The left button pressed or let go where the last MovePointer left the pointer.
    virtual void LeftButton(bool down) = 0;
    // The wheel turned a notch away from the user (or toward, with away
    // false) where the last MovePointer left the pointer.
    virtual void WheelNotch(bool away) = 0;

    // The user asks to close a top-level window (its frame's close button).
    virtual void RequestClose(HWND topLevel) = 0;
    // Another program, or the system, destroys the window; false where the
    // system lets no one but the window's own client do it (nothing was done).
    virtual bool DestroyFromOutside(HWND window) = 0;
    // The user iconifies a shown top-level window; false where the system
    // has no such thing (nothing was done).
    virtual bool Iconify(HWND topLevel) = 0;

    // The colour the screen shows at (x, y) of the window's client area,
    // nullopt where there is no screen.
    virtual std::optional<TRgb> PixelAt(HWND window, int x, int y) = 0;
    // Whether a GL window's swapped frames can be read back with PixelAt.
    virtual bool SwappedFramesOnScreen() const = 0;
    // Whether a pointer is drawn where it is now; nullopt where there is no screen.
    virtual std::optional<bool> PointerDrawn() = 0;

    // The screen's logical resolution as the desktop's own settings give it.
    virtual int DesktopPixelsPerInch() = 0;
    // Sets the desktop's figure for connections made from now on; false
    // where a running program cannot change it.
    virtual bool SetDesktopPixelsPerInch(int dpi) = 0;
};

// The injector of this build, for the window system the process is connected to.
std::unique_ptr<IContractInjector> NewContractInjector();
// The screen the suite runs on: an X server of its own, the Windows
// desktop, or none at all.
::testing::Environment* NewContractScreen();
