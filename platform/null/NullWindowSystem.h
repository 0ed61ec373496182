// The null backend: no display. Windows are records of what they were asked
// to be, drawing goes nowhere but GL's (drawn off screen, NullGl.h), and the
// only events are those a test posts.
// It keeps the boundary's promises (WindowSystem.h) and nothing more, so it
// is where to start reading before writing a backend, and it runs the
// portable code where there is no window system (GLPANEL_WINDOW_SYSTEM=null).
//
// Its records are types of its own, handed out as opaque handles: it is
// linked beside a native backend, which defines TBackendWindow and
// TBackendFont for itself.
#pragma once

#include "WindowSystem.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the null backend keeps of a window.
struct TNullWindow {
    HWND Parent = nullptr;
    IWindowEventSink* Sink = nullptr;
    std::uint64_t Serial = 0; // creation order
    int Left = 0;
    int Top = 0;
    int Width = 1;
    int Height = 1;
    bool Visible = false;
    std::string Title;
    TRgb Background = 0;
    TCursor Cursor = crDefault;
    TIconImage Icon;
    int PaintsAsked = 0; // InvalidateWindow calls while visible
    bool TopLevel() const { return Parent == nullptr; }
};

struct TNullMessage {
    std::string Title;
    std::string Text;
};

class TNullWindowSystem final : public TWindowSystem {
public:
    TNullWindowSystem();
    ~TNullWindowSystem() override;

    std::string DisplayName() const override { return "(no display)"; }
    int ScreenPixelsPerInch() const override { return 96; }
    std::string ProgramName() const override;

    HWND CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink) override;
    void DestroyWindow(HWND window) override;
    void SetWindowBounds(HWND window, int left, int top, int width, int height) override;
    void ShowWindow(HWND window, bool visible) override;
    void SetWindowTitle(HWND window, const std::string& title) override;
    void SetWindowIcon(HWND window, const TIconImage& icon) override;
    void SetWindowBackground(HWND window, TRgb color) override;
    void SetWindowCursor(HWND window, TCursor cursor) override;
    // No window manager, so no frame: the client area is the whole window.
    TRect WindowClientRect(HWND window) override;
    // Counted in the record, and a paint queued unless one is already.
    void InvalidateWindow(HWND window) override;
    bool WindowViewable(HWND window) override;
    void SetCapture(HWND window) override;
    void ReleaseCapture() override { FCapture = nullptr; }
    HWND GetCapture() const override { return FCapture; }

    void FillRect(HWND, const TRect&, TRgb) override {}
    void DrawLine(HWND, int, int, int, int, TRgb, int, bool) override {}
    TBackendFont* OpenFont(const TFontRequest& request) override;
    // A fixed-pitch face: every character half the em wide, the line box the
    // em itself, a fifth of it below the baseline.
    TTextMetrics MeasureText(TBackendFont* font, const std::string& text) override;
    void DrawTextLine(HWND, int, int, const std::string&, TBackendFont*, TRgb) override {}

    int EventsPending() override { return FQueue.empty() ? 0 : 1; }
    void DispatchNextEvent() override;
    bool WaitForEvents(int timeoutMs) override;
    void Wake() override;

    // Nobody is there to read it: the message is kept and counts as dismissed.
    void ShowMessageWindow(const std::string& title, const std::string& text) override;
    TRgb SystemColorRgb(int index) override;

    // The test's side, from the thread that runs the loop. A window's record,
    // or nullptr when there is no such window (or it was destroyed).
    const TNullWindow* Record(HWND window) const;
    // The top-level windows alive, oldest first.
    std::vector<HWND> TopLevelWindows() const;
    // What a window system would queue; the loop dispatches it in order.
    void PostPaint(HWND window);
    // A window manager's move or resize of a top-level window (outer geometry).
    void PostConfigured(HWND window, int left, int top, int width, int height);
    void PostCloseRequest(HWND window);
    // Another program's (or the system's) destruction of a window: when it
    // is dispatched the window and its children are gone, and their sinks
    // hear WindowDestroyed, children first.
    void PostDestroyedElsewhere(HWND window);
    // Keys aimed at a window with the focus; its top-level window hears them.
    void PostKeyDown(HWND window, TVirtualKey key, TShiftState shift = 0);
    void PostKeyUp(HWND window, TVirtualKey key, TShiftState shift = 0);
    // Pointer input over a window, (x, y) in its client coordinates; while
    // another window has the capture, that one gets it, in its own.
    void PostMouseDown(HWND window, TMouseButton button, TShiftState shift, int x, int y);
    void PostMouseUp(HWND window, TMouseButton button, TShiftState shift, int x, int y);
    void PostMouseMove(HWND window, TShiftState shift, int x, int y);
    void PostMouseWheel(HWND window, int delta, TShiftState shift, int x, int y);
    // The message windows shown, oldest first.
    const std::vector<TNullMessage>& MessagesShown() const { return FMessages; }

private:
    enum class TEventKind { Paint, Configured, CloseRequested, DestroyedElsewhere, KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, MouseWheel };
    struct TEvent {
        TEventKind Kind;
        HWND Window;
        int Left = 0; // Configured: the place and outer size; pointer input: Left and Top are x and y
        int Top = 0;
        int Width = 0;
        int Height = 0;
        TVirtualKey Key = 0;
        TShiftState Shift = 0;
        TMouseButton Button = TMouseButton::mbLeft;
        int WheelDelta = 0;
    };

    TNullWindow* Find(HWND window);
    void Post(const TEvent& event);
    void PostPointer(TEventKind kind, HWND window, TShiftState shift, int x, int y);
    void DispatchPointer(const TEvent& event);
    void DispatchKey(const TEvent& event);
    void DispatchDestroyedElsewhere(HWND window);
    void CollectSinks(HWND window, std::vector<IWindowEventSink*>& sinks);
    // The window's children, oldest first.
    std::vector<HWND> ChildrenOf(HWND window) const;
    bool Viewable(HWND window);
    // Whether the window is the ancestor's or one of its descendants.
    bool Within(HWND window, HWND ancestor);
    // Queues a paint for every window of the subtree that can now be seen.
    void PostPaintsOfViewable(HWND window);
    bool PaintQueued(HWND window) const;
    // Where a window's client area starts on the screen.
    TPoint ScreenOrigin(HWND window);

    std::map<HWND, std::unique_ptr<TNullWindow>> FWindows;
    std::uint64_t FNextSerial = 1;
    std::deque<TEvent> FQueue;
    std::vector<TNullMessage> FMessages;
    HWND FCapture = nullptr;
    // Wake comes from any thread; the queue is the loop thread's alone.
    std::mutex FWakeLock;
    std::condition_variable FWakeSignal;
    bool FWoken = false;
};

// The null backend while it is the one connected, else nullptr (it never connects).
TNullWindowSystem* NullWindowSystem();
