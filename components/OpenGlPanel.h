/// \file
/// A panel that turns its own window into a double-buffered OpenGL surface,
/// drawn from the application's idle loop through its glDraw event.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "FrameImage.h"
#include "GlDebugMessage.h"
#include "SysUtils.h"
#include "WinApi.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// What a panel's frames have been like, for a host to show.
struct TFrameStatistics {
    /// Frames shown (swapped) since InitGl.
    std::uint64_t Frames = 0;
    /// From the frame before to the last one; 0 until two frames were timed.
    double LastFrameSeconds = 0;
    /// Smoothed over about the last half second; 0 until two frames were timed.
    double FramesPerSecond = 0;
};

/// A 4 by 4 matrix column by column, as GL and glUniformMatrix4fv take it.
using TGlMatrix4 = std::array<float, 16>;

/// SwapInterval's value for "leave the driver's setting as it is".
constexpr int SwapIntervalDriverDefault = -2;

struct TGlBufferRequest;
struct TGlContextRequest;
struct TGlRequestsMade;

/// Raised by InitGl when the panel's window gets no pixel format or no
/// rendering context; its message names the panel and says why, as
/// InitGlError() does afterwards.
class EGlContextError : public Exception {
public:
    using Exception::Exception;
};

/// A panel whose window is a double-buffered OpenGL surface. InitGl makes
/// its pixel format and context; from then on the application's idle loop
/// raises glDraw and swaps, frame after frame. docs/PanelReference.md has
/// its published properties and events in one table.
class TOpenGlBasePanel : public TPanel {
public:
    /// A panel owned (and destroyed) by owner, without a context until InitGl.
    explicit TOpenGlBasePanel(TComponent* owner);
    ~TOpenGlBasePanel() override;

    /// Draws a frame, in the panel's context, before each swap.
    TNotifyEvent glDraw;
    /// Stored and published for a host to raise; the panel itself never does.
    TNotifyEvent FullScreen;
    /// The key-down event inherited from the windowed control, under the name
    /// layouts store it by.
    TKeyEvent& Onkeydown = FOnKeyDown;
    /// A mouse button pressed over the panel. Between a press and its release
    /// the panel has the pointer captured: a drag that leaves it goes on
    /// reporting, in panel pixels.
    TMouseEvent& OnMouseDown = FOnMouseDown;
    /// A mouse button released, also outside the panel after a press in it.
    TMouseEvent& OnMouseUp = FOnMouseUp;
    /// The pointer moved over the panel, or anywhere while a button is held.
    TMouseMoveEvent& OnMouseMove = FOnMouseMove;
    /// The wheel turned over the panel; its handler sets Handled to take it.
    TMouseWheelEvent& OnMouseWheel = FOnMouseWheel;

    /// The depth buffer's bits InitGl asks for. 0 names none, and still gets
    /// a depth buffer (the one the driver gives a double-buffered 32-bit RGBA
    /// request), since InitGl turns the depth test on.
    int DepthBits = 0;
    /// The stencil buffer's bits InitGl asks for; 0 for none.
    int StencilBits = 0;
    /// Samples a pixel for a multisampled format (WGL_ARB_pixel_format); 0 for none.
    int Samples = 0;
    /// An sRGB-capable format (WGL_ARB_pixel_format's attribute).
    bool sRGB = false;
    /// The context's major version. Left at zero (with GlMinorVersion,
    /// CoreProfile and DebugContext at theirs), a legacy context as
    /// wglCreateContext gives it; otherwise one of that version, profile and
    /// flags (WGL_ARB_create_context).
    int GlMajorVersion = 0;
    /// The context's minor version, with GlMajorVersion.
    int GlMinorVersion = 0;
    /// A core-profile context, which has no fixed-function state: InitGl and
    /// Resize then set what core has, and ProjectionMatrix() is the
    /// projection for the host's shaders.
    bool CoreProfile = false;
    /// A debug context, whose messages go to OnGlDebugMessage, or to
    /// standard error while it is unassigned.
    bool DebugContext = false;
    /// A debug context's message, raised from within the GL call that caused it.
    TGlDebugMessageEvent OnGlDebugMessage;
    /// Set by InitGl where the driver offers swap control: 0 swaps at once, 1
    /// waits for the vertical blank, -1 waits unless the frame is late.
    int SwapInterval = SwapIntervalDriverDefault;
    /// Drawing at every idle turn; when false, only when asked: a repaint
    /// (Invalidate, an exposure, a WireFrame change shown) or a resize, and
    /// the application sleeps in between.
    bool Continuous = true;
    /// Sleeping instead of drawing while the panel's window cannot be seen.
    bool PauseWhenHidden = false;

    /// Claims a pixel format and a rendering context for the panel's window,
    /// sets the fixed GL state and the projection, and takes over the
    /// application's idle event. The state: clear colour black, depth test
    /// on (GL_LESS, clear depth 1), blend function GL_SRC_ALPHA, GL_ONE (blending
    /// off), and in a legacy context smooth shading, GL_TEXTURE_2D on and the
    /// nicest perspective correction; then Resize sets the viewport and the
    /// 45-degree projection (ProjectionMatrix()). Called again, it keeps the
    /// context while the request above is unchanged, and otherwise releases
    /// it before making the new one (on a new window where the pixel format
    /// changes): the panel owns one context at most. Where no format or
    /// context can be had, the idle event stays as it was (or is given back,
    /// if it drove this panel) and EGlContextError is raised; InitGlError()
    /// says why afterwards too.
    virtual void InitGl();

    /// The application's idle handler once InitGl has run. A panel without a
    /// context (InitGl failed, or its window went) leaves Done as it came and
    /// draws nothing, so a host's own idle handler may call it regardless.
    void IdleHandler(TObject* sender, bool& done);

    /// The panel's frame, read in its own context (whichever context was
    /// current before is current again afterwards): a frame is drawn as the
    /// idle loop draws one (glDraw), read from the back buffer and then
    /// shown, so what comes back is the panel's last frame on any driver.
    /// (A window's front buffer is GL's place for the frame shown, but Mesa's
    /// software rasteriser leaves it empty, and a back buffer after the swap
    /// is undefined.) Called from within glDraw it reads what has been drawn
    /// so far instead. A multisampled buffer is resolved as the swap resolves
    /// it. Opaque: a window shows no alpha, whatever its buffer holds. Empty
    /// if glDraw destroys the panel; raises EInvalidOperation before InitGl
    /// has made a context, and once the window it was made for has gone.
    TFrameImage CaptureFrame();

    /// Frames are always counted. Their times are taken from the first call
    /// of this on (one clock read a frame), so the frame loop of a host that
    /// never asks costs no more than the count; a host that shows the rate
    /// asks at every frame or at least once before it needs the figures.
    const TFrameStatistics& FrameStatistics();

    /// The panel window's device context, from InitGl on; null before.
    HDC DeviceContext() const { return FDC; }
    /// The panel's rendering context; null before InitGl or where it failed.
    HGLRC RenderingContext() const { return FRC; }
    /// The largest width and height the panel's GL drawable is given: what
    /// its context can draw, once InitGl has asked it; 0, no bound, before
    /// InitGl. A larger panel keeps its size, and its window, viewport and
    /// projection are held to this bound (said once on standard error).
    int DrawableLimit() const { return FDrawableLimit; }
    /// Why the last InitGl left no pixel format or no context; empty when it did not.
    const std::string& InitGlError() const { return FInitGlError; }
    /// Whether InitGl made a core-profile context.
    bool CoreProfileContext() const { return FCoreProfileContext; }
    /// The interval the driver took from SwapInterval in InitGl; empty when
    /// SwapInterval leaves the driver alone or the driver has no swap control.
    std::optional<int> SwapIntervalInEffect() const { return FSwapIntervalInEffect; }
    /// The 45-degree projection Resize sets for the panel's size, near plane 1, far 500.
    TGlMatrix4 ProjectionMatrix() const;

    /// The class's published properties and events, by name, for layouts.
    DECLARE_CLASS_INFO();

protected:
    /// Paints as a plain panel (a dashed outline at design time) and asks a
    /// panel drawn on demand for a frame; the frame is the idle loop's to draw.
    void Paint() override;
    /// Sets the viewport and, in a legacy context, the projection for the
    /// panel's new size, in its own context; nothing without a context.
    void Resize() override;
    /// The panel's window was destroyed from outside: frames would go nowhere,
    /// back to back, so the panel lets its context go and stops being driven;
    /// the loop may sleep, and only a new InitGl makes a new window.
    void WindowDestroyed() override;
    /// The layer destroys the window (the panel leaves its parent, say): the
    /// context goes with it, as above.
    void DestroyHandle() override;
    /// The control's window size, held to DrawableLimit().
    TSize WindowSize() const override;

private:
    /// Gives the application's idle event back if it still drives this panel.
    void LeaveIdleEvent();
    // The window went: the context goes with it, and the idle event back.
    void LoseWindow();

    /// Raises glDraw, if assigned; false when its handler destroyed the panel.
    [[gnu::always_inline]] inline bool DrawFrame();
    /// Releases the context, and the device context and window too where the
    /// new request cannot use them.
    void LetGoOfWhatTheRequestCannotUse(const TGlBufferRequest& buffers, const TGlContextRequest& context);
    void ReleaseContext();
    void ReleaseDeviceContext();
    void SetPixelFormatForRequest(const TGlBufferRequest& buffers);
    void CreateRequestedContext(const TGlContextRequest& context);
    /// Refuses a context without the core profile asked for.
    void RefuseDroppedCoreProfile(const TGlContextRequest& context);
    void ApplyDefaultGlState();
    /// Holds the window to what the context can draw, and says so once.
    void BoundDrawable(int limit);
    void SayDrawableBoundOnce();
    int DrawableExtent(int extent) const { return FDrawableLimit > 0 && extent > FDrawableLimit ? FDrawableLimit : extent; }
    void ApplySwapInterval();
    /// Raises glDraw, swaps and counts the frame; leaves Done false so that
    /// the loop polls on.
    [[gnu::always_inline]] inline void ShowFrame(bool& done);
    /// An idle turn of a panel that draws on demand or pauses while hidden:
    /// kept out of IdleHandler, whose continuous path it would slow.
    [[gnu::noinline]] void PacedIdleTurn(bool& done);

    using TClock = std::chrono::steady_clock;
    /// Counts a frame shown, and times it once timing has been asked for.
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
    /// The requests the window's pixel format and the context were made for.
    std::unique_ptr<TGlRequestsMade> FRequestsMade;
    int FDrawableLimit = 0;
    bool FDrawableBoundSaid = false;
    // The context went with the window; a capture says so until InitGl.
    bool FContextLostWithWindow = false;
    bool FCoreProfileContext = false;
    std::optional<int> FSwapIntervalInEffect;
    /// A repaint or resize since the last frame drawn on demand.
    bool FFrameRequested = false;
    /// Points, while glDraw runs, at a flag the destructor sets, so a handler
    /// that destroys the panel does not make IdleHandler touch it afterwards.
    bool* FDestroyedDuringDraw = nullptr;
};

/// The GL panel a form designer places: a TOpenGlBasePanel that hides the
/// mouse pointer over it and draws outlines or filled polygons (WireFrame).
class TOpenGlPanel : public TOpenGlBasePanel {
public:
    /// A panel owned (and destroyed) by owner, its pointer hidden.
    explicit TOpenGlPanel(TComponent* owner);

    /// Chooses, at every repaint, outlined or filled polygons.
    bool WireFrame = false;

    /// The class's published properties and events, by name, for layouts.
    DECLARE_CLASS_INFO();

protected:
    /// Paints as the base panel, then sets the polygon mode WireFrame asks for.
    void Paint() override;
};
