// A second connection to an X server, watching another client's windows from
// outside: when they are mapped, how many there are, and asking them to close.
#pragma once

#include <chrono>
#include <string>

// Xlib's types without its header, whose macros (None, Bool, Status) clash
// with the test framework's names.
struct _XDisplay;
using XWindowId = unsigned long;

class TXserverClientWatch {
public:
    // Connects and starts listening for top-level maps at once, so a map
    // that happens right after construction is not missed. Throws
    // std::runtime_error naming the display when it cannot connect.
    explicit TXserverClientWatch(const std::string& display);
    ~TXserverClientWatch();

    TXserverClientWatch(const TXserverClientWatch&) = delete;
    TXserverClientWatch& operator=(const TXserverClientWatch&) = delete;

    _XDisplay* Connection() const { return FDisplay; }

    // The next top-level window mapped, or 0 when none is mapped in time.
    XWindowId WaitForTopLevelMap(std::chrono::milliseconds limit);
    // Sends the window manager's close request (WM_DELETE_WINDOW).
    void RequestClose(XWindowId window);
    // Every window on the screen, the root excluded.
    int CountWindows();
    // Moves the pointer to (x, y) of the window.
    void MovePointer(XWindowId window, int x, int y);
    // The first child of `window` whose size is width by height, searched depth-first; 0 if none.
    XWindowId FindChildOfSize(XWindowId window, int width, int height);

private:
    _XDisplay* FDisplay = nullptr;
};
