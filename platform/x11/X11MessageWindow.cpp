// The modal message window: the text, an OK button, and a loop of its own
// that keeps the other windows painted until the user dismisses it.
#include "X11WindowSystem.h"

#include "WindowSystemBackends.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {
// A dialog's system colours: the button face, its text and its 3D edges.
const TRgb FaceColor = LightThemeSystemColorRgb(15);
const TRgb TextColor = LightThemeSystemColorRgb(18);
const TRgb HighlightColor = LightThemeSystemColorRgb(20);
const TRgb ShadowColor = LightThemeSystemColorRgb(16);
const TRgb DarkShadowColor = LightThemeSystemColorRgb(21);

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

class TMessageButton final : public IWindowEventSink {
public:
    TMessageButton(TX11WindowSystem& ws, TBackendFont* font, bool& dismissed)
        : FWs(ws)
        , FFont(font)
        , FDismissed(dismissed)
    {
    }
    HWND Window = nullptr;

    void WindowPaint() override
    {
        TRect r = FWs.WindowClientRect(Window);
        FWs.FillRect(Window, r, FaceColor);
        int right = r.Right - 1;
        int bottom = r.Bottom - 1;
        FWs.DrawLine(Window, 0, 0, right - 1, 0, HighlightColor, 1, false);
        FWs.DrawLine(Window, 0, 0, 0, bottom - 1, HighlightColor, 1, false);
        FWs.DrawLine(Window, 1, bottom - 1, right - 1, bottom - 1, ShadowColor, 1, false);
        FWs.DrawLine(Window, right - 1, 1, right - 1, bottom - 1, ShadowColor, 1, false);
        FWs.DrawLine(Window, 0, bottom, right, bottom, DarkShadowColor, 1, false);
        FWs.DrawLine(Window, right, 0, right, bottom, DarkShadowColor, 1, false);
        TTextMetrics m = FWs.MeasureText(FFont, "OK");
        FWs.DrawTextLine(Window, (r.Width() - m.Width) / 2, (r.Height() - m.Height()) / 2, "OK", FFont, TextColor);
    }
    void WindowConfigured(int, int, int, int) override {}
    void WindowCloseRequested() override {}
    void WindowDestroyed() override { Window = nullptr; }
    void WindowKeyDown(TVirtualKey, TShiftState) override {}
    void WindowKeyUp(TVirtualKey, TShiftState) override {}
    void WindowMouseUp(TMouseButton button, TShiftState, int x, int y) override
    {
        // Released over the button: a press that slid off it does not count.
        TRect r = FWs.WindowClientRect(Window);
        if (button == TMouseButton::mbLeft && x >= 0 && y >= 0 && x < r.Right && y < r.Bottom)
            FDismissed = true;
    }

private:
    TX11WindowSystem& FWs;
    TBackendFont* FFont;
    bool& FDismissed;
};

class TMessageBox final : public IWindowEventSink {
public:
    TMessageBox(TX11WindowSystem& ws, TBackendFont* font, std::vector<std::string> lines, int margin, bool& dismissed)
        : FWs(ws)
        , FFont(font)
        , FLines(std::move(lines))
        , FMargin(margin)
        , FDismissed(dismissed)
    {
    }
    HWND Window = nullptr;

    void WindowPaint() override
    {
        FWs.FillRect(Window, FWs.WindowClientRect(Window), FaceColor);
        int lineHeight = FWs.MeasureText(FFont, "").Height();
        for (std::size_t i = 0; i < FLines.size(); ++i)
            FWs.DrawTextLine(Window, FMargin, FMargin + static_cast<int>(i) * lineHeight, FLines[i], FFont, TextColor);
        if (!FFocused) {
            // Viewable now, so it can take the keyboard focus for Enter and Escape.
            FFocused = true;
            X11BeginErrorTrap();
            XSetInputFocus(FWs.XDisplay(), Window->XWindow, RevertToPointerRoot, CurrentTime);
            X11EndErrorTrap();
        }
    }
    void WindowConfigured(int, int, int, int) override {}
    void WindowCloseRequested() override { FDismissed = true; }
    void WindowDestroyed() override
    {
        Window = nullptr;
        FDismissed = true;
    }
    void WindowKeyDown(TVirtualKey key, TShiftState) override
    {
        if (key == VK_RETURN || key == VK_ESCAPE)
            FDismissed = true;
    }
    void WindowKeyUp(TVirtualKey, TShiftState) override {}

private:
    TX11WindowSystem& FWs;
    TBackendFont* FFont;
    std::vector<std::string> FLines;
    int FMargin;
    bool& FDismissed;
    bool FFocused = false;
};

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
    auto scaled = [this](int pixels) { return (pixels * FPixelsPerInch + 48) / 96; };
    TFontRequest request;
    request.Name = "MS Sans Serif";
    request.PixelHeight = scaled(11);
    TBackendFont* font = OpenFont(request);
    std::vector<std::string> lines = LinesOf(text);
    int margin = scaled(12);
    int buttonWidth = scaled(75);
    int buttonHeight = scaled(23);
    int textWidth = 0;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, MeasureText(font, line).Width);
    int lineHeight = std::max(1, MeasureText(font, "").Height());
    int width = std::max({ textWidth + 2 * margin, buttonWidth + 2 * margin, scaled(180) });
    int height = margin + static_cast<int>(lines.size()) * lineHeight + margin + buttonHeight + margin;

    TBackendWindow* owner = MainTopLevelWindow();
    TWindowParams params;
    params.Width = width;
    params.Height = height;
    params.Background = FaceColor;
    params.Title = title;
    if (owner) {
        params.Left = SaturatedSum(owner->Left, SaturatedDifference(owner->Width, width) / 2);
        params.Top = SaturatedSum(owner->Top, SaturatedDifference(owner->Height, height) / 2);
    } else {
        params.Left = (DisplayWidth(FDisplay, FScreen) - width) / 2;
        params.Top = (DisplayHeight(FDisplay, FScreen) - height) / 2;
    }

    bool dismissed = false;
    TMessageBox box(*this, font, lines, margin, dismissed);
    TMessageButton button(*this, font, dismissed);
    box.Window = CreateBackendWindow(params, &box);
    if (!box.Window)
        return;
    TWindowParams buttonParams;
    buttonParams.Parent = box.Window;
    buttonParams.Left = (width - buttonWidth) / 2;
    buttonParams.Top = height - margin - buttonHeight;
    buttonParams.Width = buttonWidth;
    buttonParams.Height = buttonHeight;
    buttonParams.Background = FaceColor;
    button.Window = CreateBackendWindow(buttonParams, &button);
    if (button.Window)
        ShowWindow(button.Window, true);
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
