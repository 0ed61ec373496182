// The modal message window: a top-level window of the backend's own, its
// frame's parent the program's first form, with a loop of its own that
// keeps the other windows painted (their input and close requests dropped)
// until the user dismisses it.
#include "WaylandWindowSystem.h"

#include "MessageWindowParts.h"
#include "WaylandInput.h"

TWaylandWindow* TWaylandWindowSystem::MainTopLevelWindow() const
{
    TWaylandWindow* oldest = nullptr;
    for (const auto& [key, window] : FWindows)
        if (window->TopLevel() && window->Frame && (!oldest || window->Serial < oldest->Serial))
            oldest = window.get();
    return oldest;
}

void TWaylandWindowSystem::ShowMessageWindow(const std::string& title, const std::string& text)
{
    // A compositor without a seat (a headless one in a test) has nobody to
    // click OK: a modal window would wait for ever. The message is on
    // standard error already.
    if (FSeatsOffered == 0)
        return;
    // A window that held the pointer would keep the message's button from being clicked.
    ReleaseCapture();
    TMessageLayout layout = LayOutMessage(*this, text);
    TWindowParams params = MessageWindowParams(layout, title);
    // The frame's title bar comes on top of the client area; its height is
    // known once the frames are opened (the message may be the first
    // top-level window).
    OpenFrames();
    params.Height = SaturatedSum(layout.Height, FTitleBarHeight);

    bool dismissed = false;
    TMessageBoxSink box(*this, layout, dismissed);
    TMessageButtonSink button(*this, layout, dismissed);
    if (!MakeMessageWindows(*this, params, layout, box, button))
        return;
    TWaylandWindow* window = WaylandWindowOf(box.Window);
    window->Owner = MainTopLevelWindow();
    TWaylandWindow* outer = FMessageWindow;
    FMessageWindow = window;
    ShowWindow(box.Window, true);
    while (!dismissed) {
        if (!EventsPending()) {
            WaitForEvents(-1);
            continue;
        }
        try {
            DispatchNextEvent();
        } catch (...) {
            // A failure while another window repaints behind the message
            // cannot be reported from in here without nesting messages; that
            // window paints again at its next paint.
        }
    }
    if (box.Window)
        DestroyWindow(box.Window);
    FMessageWindow = IsLive(outer) ? outer : nullptr;
}
