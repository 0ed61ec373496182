// The modal message window: the text, an OK button, and a loop of its own
// that keeps the other windows painted until the user dismisses it.
#include "X11WindowSystem.h"

#include "MessageWindowParts.h"

#include <algorithm>
#include <string>

namespace {
bool IsInput(int type)
{
    return type == KeyPress || type == KeyRelease || type == ButtonPress || type == ButtonRelease
        || type == MotionNotify;
}
}

// Every window manager owns the WM_Sn selection of the screen it manages.
bool TX11WindowSystem::WindowManagerRunning()
{
    std::string name = "WM_S" + std::to_string(FScreen);
    return XGetSelectionOwner(FDisplay, XInternAtom(FDisplay, name.c_str(), False)) != None;
}

void TX11WindowSystem::ShowMessageWindow(const std::string& title, const std::string& text)
{
    // A screen no window manager runs on (Xvfb in a CI run, a test's own
    // server) has nobody to click OK: a modal window would wait for ever.
    // The message is on standard error already.
    if (!WindowManagerRunning())
        return;
    // A window that held the pointer would keep the message's button from being clicked.
    ReleaseCapture();
    TMessageLayout layout = LayOutMessage(*this, text);
    int width = layout.Width;
    int height = layout.Height;

    TBackendWindow* owner = MainTopLevelWindow();
    TWindowParams params = MessageWindowParams(layout, title);
    if (owner) {
        params.Left = SaturatedSum(owner->Left, SaturatedDifference(owner->Width, width) / 2);
        params.Top = SaturatedSum(owner->Top, SaturatedDifference(owner->Height, height) / 2);
    } else {
        params.Left = (DisplayWidth(FDisplay, FScreen) - width) / 2;
        params.Top = (DisplayHeight(FDisplay, FScreen) - height) / 2;
    }

    bool dismissed = false;
    TMessageBoxSink box(*this, layout, dismissed, [this, &box] {
        // Viewable now, so it can take the keyboard focus for Enter and Escape.
        X11BeginErrorTrap();
        XSetInputFocus(FDisplay, box.Window->XWindow, RevertToPointerRoot, CurrentTime);
        X11EndErrorTrap();
    });
    TMessageButtonSink button(*this, layout, dismissed);
    if (!MakeMessageWindows(*this, params, layout, box, button))
        return;
    // Made now, so that the hint is on the window before it appears.
    if (!MakeWaitingWindows(*box.Window, true)) {
        DestroyWindow(box.Window);
        return;
    }
    if (owner)
        XSetTransientForHint(FDisplay, box.Window->XWindow, owner->XWindow);

    Window previousFocus = 0;
    int previousRevert = RevertToPointerRoot;
    XGetInputFocus(FDisplay, &previousFocus, &previousRevert);
    ShowWindow(box.Window, true);

    while (!dismissed) {
        if (!EventsPending()) {
            WaitForEvents(-1);
            continue;
        }
        XEvent next;
        XPeekEvent(FDisplay, &next);
        bool ours = next.xany.window == box.Window->XWindow || (button.Window && next.xany.window == button.Window->XWindow);
        if (!ours && IsInput(next.type)) {
            // Modal: the other windows still repaint, but take no input.
            XNextEvent(FDisplay, &next);
            continue;
        }
        try {
            DispatchNextEvent();
        } catch (...) {
            // A failure while another window repaints behind the message
            // cannot be reported from in here without nesting messages; that
            // window paints again at its next exposure.
        }
    }

    DestroyWindow(box.Window);
    X11BeginErrorTrap();
    if (previousFocus != 0)
        XSetInputFocus(FDisplay, previousFocus, previousRevert, CurrentTime);
    X11EndErrorTrap();
}
