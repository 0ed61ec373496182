// The Wayland implementation of TWindowSystem. Its methods are spread over
// the Wayland*.cpp files of this folder, one concern each; the pointer and
// keys are TWaylandInput's (WaylandInput.h), GL is WaylandGl.h's.
//
// What the other parts use of it: the protocol objects bound at connection,
// the window records (WaylandWindow.h) and their geometry, the event queue
// (QueueEvent), and the hooks the GL side keeps its surfaces with.
#pragma once

#include "WaylandWindow.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_subcompositor;
struct wl_shm;
struct wl_output;
struct wp_viewporter;
struct libdecor;
struct libdecor_configuration;
typedef struct _cairo cairo_t;

class TWaylandInput;

// What the GL side hears of the windows it has surfaces on.
struct IWaylandGlWindows {
    virtual ~IWaylandGlWindows() = default;
    // The window's client size changed (its wl_egl_window follows it).
    virtual void WindowResized(TWaylandWindow* window, int width, int height) = 0;
    // The window goes: called before its surface is destroyed.
    virtual void WindowDestroyed(TWaylandWindow* window) = 0;
};

class TWaylandWindowSystem final : public TWindowSystem {
public:
    // What a sink is handed from DispatchNextEvent.
    using TDelivery = std::function<void(IWindowEventSink& sink)>;

    // Takes the connection and binds the globals (WaylandConnection.cpp).
    TWaylandWindowSystem(wl_display* display, std::string displayName);
    ~TWaylandWindowSystem() override;
    // Whether the compositor answered with the globals every window needs.
    bool Answered() const { return FAnswered; }
    bool OffersXdgShell() const { return FXdgShellOffered; }
    // The rest of the connection, once it is known to be the one used:
    // input, the outputs' scale, GL, the wake pipe.
    void Start();

    std::string DisplayName() const override { return FDisplayName; }
    int ScreenPixelsPerInch() const override { return FPixelsPerInch; }
    std::string ProgramName() const override;

    HWND CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink) override;
    void DestroyWindow(HWND window) override;
    void SetWindowBounds(HWND window, int left, int top, int width, int height) override;
    void ShowWindow(HWND window, bool visible) override;
    void SetWindowTitle(HWND window, const std::string& title) override;
    // Plain xdg-shell has no window icon: the desktop file's is shown.
    void SetWindowIcon(HWND window, const TIconImage& icon) override;
    void SetWindowBackground(HWND window, TRgb color) override;
    // Input's (WaylandInput.cpp).
    void SetWindowCursor(HWND window, TCursor cursor) override;
    TRect WindowClientRect(HWND window) override;
    void InvalidateWindow(HWND window) override;
    // Input's (WaylandInput.cpp).
    void SetCapture(HWND window) override;
    void ReleaseCapture() override;
    HWND GetCapture() const override;
    bool WindowViewable(HWND window) override;

    // Wayland has no system colours: the light theme's.
    TRgb SystemColorRgb(int index) override;
    void FillRect(HWND window, const TRect& rect, TRgb color) override;
    void DrawLine(HWND window, int x1, int y1, int x2, int y2, TRgb color, int width, bool dashed) override;
    TBackendFont* OpenFont(const TFontRequest& request) override;
    TTextMetrics MeasureText(TBackendFont* font, const std::string& text) override;
    void DrawTextLine(HWND window, int x, int y, const std::string& text, TBackendFont* font, TRgb color) override;

    int EventsPending() override;
    void DispatchNextEvent() override;
    bool WaitForEvents(int timeoutMs) override;
    void Wake() override;

    void ShowMessageWindow(const std::string& title, const std::string& text) override;

    // For the other parts of the backend.
    wl_display* WlDisplay() const { return FDisplay; }
    wl_compositor* Compositor() const { return FCompositor; }
    wl_subcompositor* Subcompositor() const { return FSubcompositor; }
    wl_shm* Shm() const { return FShm; }
    // The compositor's scale: buffers are this many pixels to a surface unit.
    int Scale() const { return FScale; }
    TWaylandInput& Input() { return *FInput; }

    // The window of one of our surfaces; null for a surface not ours
    // (libdecor's title bar, a cursor).
    TWaylandWindow* WindowOfSurface(wl_surface* surface) const;
    // Where the window's client area lies in its top-level window's (the
    // sum of the child offsets).
    TPoint ClientOriginOnTopLevel(const TWaylandWindow* window) const;
    TWaylandWindow* TopLevelOf(TWaylandWindow* window) const;
    // Whether the record is a window of this connection still alive.
    bool IsLive(const TWaylandWindow* window) const;
    // Hands the event to the window's sink from DispatchNextEvent, unless
    // the window is destroyed by then.
    void QueueEvent(TWaylandWindow* window, TDelivery deliver);
    // Ends the process with the message naming the display: what every
    // failed read, flush or dispatch of the connection comes to.
    [[noreturn]] void ConnectionLost();

    // The GL side's hooks.
    void SetGlOwned(TWaylandWindow* window, bool owned);
    void SetGlWindows(IWaylandGlWindows* observer) { FGlWindows = observer; }
    TSize ClientSizeOf(const TWaylandWindow* window) const;

    // Called by the connection's registry listener.
    void BindGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    // Called by the listeners of a top-level window's frame and surface (WaylandFrames.cpp).
    void FrameConfigured(TWaylandWindow* window, libdecor_configuration* configuration);
    void FrameCloseRequested(TWaylandWindow* window);
    void FrameCommitAsked(TWaylandWindow* window);
    void FrameCallbackDone(TWaylandWindow* window);
    [[noreturn]] void FramesFailed(const char* message);

private:
    enum class TEventKind : std::uint8_t {
        Paint, // coalesced: at most one a window waits
        Own, // a delivery of the backend's own (a new size)
        UserInput, // input's, and close requests: dropped for other windows while a message window waits
    };
    struct TEvent {
        TEventKind Kind;
        TWaylandWindow* Window;
        std::uint64_t Serial; // the window's, to tell a record reused at the same address
        TDelivery Deliver; // none for a paint
    };

    struct TGlobal {
        std::uint32_t Name;
        std::uint32_t Version;
    };

    TWaylandWindow* Find(HWND window) const;
    std::vector<TWaylandWindow*> ChildrenOf(const TWaylandWindow* window) const;
    void Enqueue(TEventKind kind, TWaylandWindow* window, TDelivery deliver);
    bool Live(const TEvent& event) const;
    void Deliver(TEvent& event);

    // Windows (WaylandWindows.cpp).
    void DestroyRecord(TWaylandWindow* window);
    void ShowChild(TWaylandWindow* window);
    void HideChild(TWaylandWindow* window);
    void PlaceChild(TWaylandWindow* window);
    void ClientSizeChanged(TWaylandWindow* window, TSize before);

    // The oldest top-level window shown: a message window's owner.
    TWaylandWindow* MainTopLevelWindow() const;

    // Top-level windows' frames (WaylandFrames.cpp).
    bool OpenFrames();
    void CloseFrames();
    void ShowTopLevel(TWaylandWindow* window);
    void HideTopLevel(TWaylandWindow* window);
    // configuration: the configure answered, or null for a size of our own.
    void CommitContentSize(TWaylandWindow* window, libdecor_configuration* configuration);
    // The title bar's height from the first frame configured.
    void LearnTitleBarHeight(TWaylandWindow* configured);
    // The window's sink hears of its outer geometry as it now is.
    void QueueConfigured(TWaylandWindow* window);
    int FrameHeight() const { return FTitleBarHeight; }

    // Paints, commits and viewability (WaylandPaints.cpp).
    bool Viewable(const TWaylandWindow* window) const;
    bool Stalled(const TWaylandWindow* topLevel) const;
    void ProbeFrameCallbacks(TWaylandWindow* topLevel);
    void QueuePaint(TWaylandWindow* window);
    // A paint for every window of the subtree that can be seen.
    void QueuePaintsOfViewable(TWaylandWindow* window);
    void DeliverPaint(TWaylandWindow* window);
    // The window's image at its client size, to draw on; null when there is
    // none to draw on (a GL window's, or no cairo).
    cairo_t* DrawingOn(TWaylandWindow* window);
    void MarkDirty(TWaylandWindow* window);
    void CommitDirtyWindows();
    void CommitWindow(TWaylandWindow* window);

    // Children cropped to the windows they sit in (WaylandClipping.cpp).
    // What of the window shows inside every window it sits in, from its
    // client area's origin, at the right and bottom.
    TSize ShownSizeOf(const TWaylandWindow* window) const;
    // Sets the crop of a child whose buffer is being attached.
    void CropChild(TWaylandWindow* window);
    // The window's children and theirs commit again where what shows of them changed.
    void RecropChildren(TWaylandWindow* window);
    void DropCrop(TWaylandWindow* window);

    // The loop (WaylandEvents.cpp).
    void Flush();
    // What the socket has, read without waiting; the listeners queue it.
    void ReadAvailable();
    // Reads and dispatches what the socket is known to hold.
    void ReadWaiting();
    // Waits for the display (and the wake pipe when wakeToo), at most
    // timeoutMs (-1: for ever), and dispatches what came to the listeners.
    void PollOnce(int timeoutMs, bool wakeToo);
    void DrainWake();
    [[noreturn]] void ConnectionLostBecause(const std::string& detail);

    wl_display* FDisplay = nullptr;
    std::string FDisplayName;
    wl_registry* FRegistry = nullptr;
    wl_compositor* FCompositor = nullptr;
    wl_subcompositor* FSubcompositor = nullptr;
    wl_shm* FShm = nullptr;
    wp_viewporter* FViewporter = nullptr; // none: children show whole
    std::vector<wl_output*> FOutputs;
    std::vector<TGlobal> FSeats; // offered before input was made
    int FSeatsOffered = 0;
    bool FAnswered = false;
    bool FXdgShellOffered = false;
    int FScale = 1;
    int FPixelsPerInch = 96;
    int FWakeReadFd = -1;
    int FWakeWriteFd = -1;
    std::unique_ptr<TWaylandInput> FInput;
    std::unique_ptr<TGlBackend> FGlBackend;
    IWaylandGlWindows* FGlWindows = nullptr;
    std::unordered_map<const TWaylandWindow*, std::unique_ptr<TWaylandWindow>> FWindows;
    std::unordered_map<const wl_surface*, TWaylandWindow*> FWindowsBySurface;
    std::uint64_t FNextSerial = 1;
    std::deque<TEvent> FQueue;
    std::vector<TWaylandWindow*> FDirty; // windows to commit, in no order
    libdecor* FFrames = nullptr; // opened with the first top-level window
    bool FFramesTried = false;
    int FTitleBarHeight = 0; // pixels the frame adds above the client area
    bool FTitleBarKnown = false; // from a configured frame, or no plugin to draw one
    bool FWoken = false;
    bool FUnsent = false; // the socket was full at the last flush
    // Passes of ReadAvailable left before it polls (see there).
    static constexpr int HangUpCheckPasses = 64;
    int FPassesToHangUpCheck = HangUpCheckPasses;
    TWaylandWindow* FMessageWindow = nullptr; // a modal message window waits
};

// The connected backend, or null while another is (or none).
TWaylandWindowSystem* WaylandWindowSystem();
