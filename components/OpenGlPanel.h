// A panel that turns its own window into a double-buffered OpenGL surface,
// drawn from the application's idle loop through its glDraw event.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "FrameImage.h"
#include "GlDebugMessage.h"
#include "WinApi.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// What a panel's frames have been like, for a host to show.
struct TFrameStatistics {
    // Frames shown (swapped) since InitGl.
    std::uint64_t Frames = 0;
    // From the frame before to the last one; 0 until two frames were timed.
    double LastFrameSeconds = 0;
    // Smoothed over about the last half second; 0 until two frames were timed.
    double FramesPerSecond = 0;
};

// A 4 by 4 matrix column by column, as GL and glUniformMatrix4fv take it.
using TGlMatrix4 = std::array<float, 16>;

// SwapInterval's value for "leave the driver's setting as it is".
constexpr int SwapIntervalDriverDefault = -2;

class TOpenGlBasePanel : public TPanel {
public:
    explicit TOpenGlBasePanel(TComponent* owner);
    ~TOpenGlBasePanel() override;

    // Published events with direct storage.
    TNotifyEvent glDraw;
    TNotifyEvent FullScreen;
    // The key-down event inherited from the windowed control, under the name
    // layouts store it by.
    TKeyEvent& Onkeydown = FOnKeyDown;
    // The mouse events inherited from the windowed control. Between a press
    // and its release the panel has the pointer captured: a drag that leaves
    // it goes on reporting, in panel pixels.
    TMouseEvent& OnMouseDown = FOnMouseDown;
    TMouseEvent& OnMouseUp = FOnMouseUp;
    TMouseMoveEvent& OnMouseMove = FOnMouseMove;
    TMouseWheelEvent& OnMouseWheel = FOnMouseWheel;

    // What InitGl asks of the pixel format. At their defaults the request is
    // the double-buffered 32-bit RGBA one alone; depth and stencil bits go in
    // the descriptor, samples and sRGB in WGL_ARB_pixel_format attributes.
    int DepthBits = 0;
    int StencilBits = 0;
    int Samples = 0;
    bool sRGB = false;
    // What InitGl asks of the context. Left at zero and false, a legacy
    // context as wglCreateContext gives it; otherwise one of that version,
    // profile and flags (WGL_ARB_create_context). A core-profile context has
    // no fixed-function state: InitGl and Resize then set what core has, and
    // ProjectionMatrix() is the projection for the host's shaders.
    int GlMajorVersion = 0;
    int GlMinorVersion = 0;
    bool CoreProfile = false;
    // A debug context's messages go to OnGlDebugMessage, or to standard
    // error while it is unassigned.
    bool DebugContext = false;
    TGlDebugMessageEvent OnGlDebugMessage;
    // Set by InitGl where the driver offers swap control: 0 swaps at once, 1
    // waits for the vertical blank, -1 waits unless the frame is late.
    int SwapInterval = SwapIntervalDriverDefault;
    // Drawing at every idle turn; when false, only when asked: a repaint
    // (Invalidate, an exposure, a WireFrame change shown) or a resize, and
    // the application sleeps in between.
    bool Continuous = true;
    // Sleeping instead of drawing while the panel's window cannot be seen.
    bool PauseWhenHidden = false;

    // Claims a pixel format and a rendering context for the panel's window,
    // sets the fixed GL state and the projection, and takes over the
    // application's idle event.
    virtual void InitGl();

    // The application's idle handler once InitGl has run.
    void IdleHandler(TObject* sender, bool& done);

    // The panel's frame, read in its own context (whichever context was
    // current before is current again afterwards): a frame is drawn as the
    // idle loop draws one (glDraw), read from the back buffer and then
    // shown, so what comes back is the panel's last frame on any driver.
    // (A window's front buffer is GL's place for the frame shown, but Mesa's
    // software rasteriser leaves it empty, and a back buffer after the swap
    // is undefined.) Called from within glDraw it reads what has been drawn
    // so far instead. A multisampled buffer is resolved as the swap resolves
    // it. Opaque: a window shows no alpha, whatever its buffer holds. Empty
    // if glDraw destroys the panel; raises EInvalidOperation before InitGl
    // has made a context, and once the window it was made for has gone.
    TFrameImage CaptureFrame();

    // Frames are always counted. Their times are taken from the first call
    // of this on (one clock read a frame), so the frame loop of a host that
    // never asks costs no more than the count; a host that shows the rate
    // asks at every frame or at least once before it needs the figures.
    const TFrameStatistics& FrameStatistics();

    HDC DeviceContext() const { return FDC; }
    HGLRC RenderingContext() const { return FRC; }
    // Why the last InitGl left no pixel format or no context; empty when it did not.
    const std::string& InitGlError() const { return FInitGlError; }
    // Whether InitGl made a core-profile context.
    bool CoreProfileContext() const { return FCoreProfileContext; }
    // The interval the driver took from SwapInterval in InitGl; empty when
    // SwapInterval leaves the driver alone or the driver has no swap control.
    std::optional<int> SwapIntervalInEffect() const { return FSwapIntervalInEffect; }
    // The 45-degree projection Resize sets for the panel's size, near plane 1, far 500.
    TGlMatrix4 ProjectionMatrix() const;

    DECLARE_CLASS_INFO();

protected:
    void Paint() override;
    void Resize() override;
    // The panel's window was destroyed from outside: frames would go nowhere,
    // back to back, so the panel stops being driven and the loop may sleep.
    void WindowDestroyed() override;

private:
    // Gives the application's idle event back if it still drives this panel.
    void LeaveIdleEvent();

    // Raises glDraw, if assigned; false when its handler destroyed the panel.
    [[gnu::always_inline]] inline bool DrawFrame();
    void SetPixelFormatForRequest();
    void CreateRequestedContext();
    void ApplySwapInterval();
    // Raises glDraw, swaps and counts the frame; leaves Done false so that
    // the loop polls on.
    [[gnu::always_inline]] inline void ShowFrame(bool& done);
    // An idle turn of a panel that draws on demand or pauses while hidden:
    // kept out of IdleHandler, whose continuous path it would slow.
    [[gnu::noinline]] void PacedIdleTurn(bool& done);

    using TClock = std::chrono::steady_clock;
    // Counts a frame shown, and times it once timing has been asked for.
    void FrameShown();
    void TimeFrame();
    TFrameStatistics FFrameStatistics;
    bool FTimingFrames = false;
    TClock::time_point FLastFrameAt {};
    double FSmoothedFrameSeconds = 0;

    HGLRC FRC = nullptr;
    HDC FDC = nullptr;
    TApplication* FApplication = nullptr;
    std::string FInitGlError;
    bool FCoreProfileContext = false;
    std::optional<int> FSwapIntervalInEffect;
    // A repaint or resize since the last frame drawn on demand.
    bool FFrameRequested = false;
    // Points, while glDraw runs, at a flag the destructor sets, so a handler
    // that destroys the panel does not make IdleHandler touch it afterwards.
    bool* FDestroyedDuringDraw = nullptr;
};

class TOpenGlPanel : public TOpenGlBasePanel {
public:
    explicit TOpenGlPanel(TComponent* owner);

    // Chooses, at every repaint, outlined or filled polygons.
    bool WireFrame = false;

    DECLARE_CLASS_INFO();

protected:
    void Paint() override;
};
