// What the message window of a backend without a message box of its own
// (X11, Wayland) is made of: its measures, the window with the text and
// the OK button, drawn through the window system's own calls in the
// dialog's system colours. The backend makes the windows, places them and
// runs the modal loop until `Dismissed` is set.
#pragma once

#include "WindowSystem.h"

#include <functional>
#include <string>
#include <vector>

struct TMessageLayout {
    TBackendFont* Font = nullptr;
    std::vector<std::string> Lines;
    int Margin = 0;
    int ButtonWidth = 0;
    int ButtonHeight = 0;
    int Width = 0; // the window's client area
    int Height = 0;
};

// The message's window, its client area the layout's size: a backend adds
// its frame and places it.
TWindowParams MessageWindowParams(const TMessageLayout& layout, const std::string& title);

// The OK button's window in the message's window `box`: centred under the text.
TWindowParams MessageButtonParams(const TMessageLayout& layout, HWND box);

// The measures for the text at the screen's resolution.
TMessageLayout LayOutMessage(TWindowSystem& ws, const std::string& text);

class TMessageButtonSink final : public IWindowEventSink {
public:
    TMessageButtonSink(TWindowSystem& ws, const TMessageLayout& layout, bool& dismissed);
    HWND Window = nullptr;

    void WindowPaint() override;
    void WindowConfigured(int, int, int, int) override {}
    void WindowCloseRequested() override {}
    void WindowDestroyed() override { Window = nullptr; }
    void WindowKeyDown(TVirtualKey, TShiftState) override {}
    void WindowKeyUp(TVirtualKey, TShiftState) override {}
    // Released over the button: a press that slid off it does not count.
    void WindowMouseUp(TMouseButton button, TShiftState, int x, int y) override;

private:
    TWindowSystem& FWs;
    const TMessageLayout& FLayout;
    bool& FDismissed;
};

class TMessageBoxSink final : public IWindowEventSink {
public:
    // `firstPainted` runs after the first paint, when the window can be seen
    // (where the backend gives it the keyboard focus).
    TMessageBoxSink(TWindowSystem& ws, const TMessageLayout& layout, bool& dismissed, std::function<void()> firstPainted = {});
    HWND Window = nullptr;

    void WindowPaint() override;
    void WindowConfigured(int, int, int, int) override {}
    void WindowCloseRequested() override { FDismissed = true; }
    void WindowDestroyed() override;
    // Enter and Escape dismiss it.
    void WindowKeyDown(TVirtualKey key, TShiftState) override;
    void WindowKeyUp(TVirtualKey, TShiftState) override {}

private:
    TWindowSystem& FWs;
    const TMessageLayout& FLayout;
    bool& FDismissed;
    std::function<void()> FFirstPainted;
};

// Makes the message's window (hidden) and its OK button in it (shown);
// false, with neither made, when the system refuses the window.
bool MakeMessageWindows(TWindowSystem& ws, const TWindowParams& params, const TMessageLayout& layout, TMessageBoxSink& box,
    TMessageButtonSink& button);
