#include "OpenGlPanel.h"

#include "BackBufferRead.h"
#include "ControlProperties.h"
#include "DestructionWatch.h"
#include "GlDebugOutput.h"
#include "GlRequests.h"
#include "Messages.h"
#include "OpenGL.h"
#include "PanelMessages.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

TOpenGlBasePanel::TOpenGlBasePanel(TComponent* owner)
    : TPanel(owner)
    , FApplication(Application)
    , FRequestsMade(std::make_unique<TGlRequestsMade>())
{
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
}

TOpenGlBasePanel::~TOpenGlBasePanel()
{
    // The application keeps running after us: it must never call us back.
    LeaveIdleEvent();
    TDestructionWatch::Report(FDestroyedDuringDraw);
    ReleaseDeviceContext();
}

void TOpenGlBasePanel::LeaveIdleEvent()
{
    if (FApplication && FApplication->OnIdle == TIdleEvent(this, &TOpenGlBasePanel::IdleHandler))
        FApplication->OnIdle = nullptr;
}

void TOpenGlBasePanel::ReleaseContext()
{
    // Another panel's context stays current: only our own is released.
    if (FRC && wglGetCurrentContext() == FRC)
        wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(FRC);
    FRC = nullptr;
    FCoreProfileContext = false;
}

void TOpenGlBasePanel::ReleaseDeviceContext()
{
    ReleaseContext();
    if (FDC)
        ReleaseDC(HandleAllocated() ? Handle() : nullptr, FDC);
    FDC = nullptr;
    FRequestsMade->Format.reset();
}

void TOpenGlBasePanel::WindowDestroyed()
{
    TPanel::WindowDestroyed();
    LoseWindow();
}

void TOpenGlBasePanel::DestroyHandle()
{
    if (HandleAllocated())
        LoseWindow();
    TPanel::DestroyHandle();
}

void TOpenGlBasePanel::LoseWindow()
{
    LeaveIdleEvent();
    FContextLostWithWindow = FContextLostWithWindow || FRC;
    ReleaseDeviceContext();
}

namespace {
// The projection every panel keeps: vertical field of view, near and far plane.
constexpr double FieldOfViewDegrees = 45.0;
constexpr double NearPlane = 1.0;
constexpr double FarPlane = 500.0;
// What GL 4.1 and later promise of a viewport at least: the drawable's bound
// until the context, once current, says what it can draw. A driver handed a
// larger window may read past its buffers at the first swap.
constexpr int PresumedDrawableLimit = 16384;
}

void TOpenGlBasePanel::InitGl()
{
    TGlBufferRequest buffers { DepthBits, StencilBits, Samples, sRGB };
    TGlContextRequest context { GlMajorVersion, GlMinorVersion, CoreProfile, DebugContext };
    LetGoOfWhatTheRequestCannotUse(buffers, context);
    FContextLostWithWindow = false;
    if (FDrawableLimit == 0)
        BoundDrawable(PresumedDrawableLimit);
    FDC = GetDC(Handle());
    FInitGlError.clear();
    if (!FRC) {
        if (!FRequestsMade->Format)
            SetPixelFormatForRequest(buffers);
        CreateRequestedContext(context);
        if (!FRC) {
            // The steps' own messages would blame the formats or the context.
            std::string driverFailure = GlDriverLoadFailure(FDC);
            if (!driverFailure.empty()) {
                FInitGlError = LayerMessage(TPanelMessageId::GlDriverNotLoaded, driverFailure);
                FInitGlError[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(FInitGlError[0])));
            }
        }
    }
    wglMakeCurrent(FDC, FRC);
    RefuseDroppedCoreProfile(context);
    if (!FRC) {
        // Frames without a context would go nowhere, back to back.
        LeaveIdleEvent();
        throw EGlContextError(
            LayerMessage(TPanelMessageId::PanelCannotRender, ComponentReference(*this), FInitGlError));
    }
    if (DebugContext)
        RouteGlDebugMessages(this);
    if (SwapInterval != SwapIntervalDriverDefault)
        ApplySwapInterval();
    FCoreProfileContext = CoreProfile && CurrentContextIsCoreProfile();
    BoundDrawable(CurrentContextDrawableLimit());

    ApplyDefaultGlState();
    Resize();

    FApplication->OnIdle = TIdleEvent(this, &TOpenGlBasePanel::IdleHandler);
}

void TOpenGlBasePanel::LetGoOfWhatTheRequestCannotUse(const TGlBufferRequest& buffers, const TGlContextRequest& context)
{
    // (Whatever destroys the window lets go of the device context already.)
    if (FRequestsMade->Format && *FRequestsMade->Format != buffers) {
        // A window's pixel format is set once: another format needs another window.
        DestroyHandle();
    }
    if (FRC && FRequestsMade->Context != context)
        ReleaseContext();
}

void TOpenGlBasePanel::ApplyDefaultGlState()
{
    // A core-profile context keeps only the state core has.
    bool legacy = !FCoreProfileContext;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (legacy)
        glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    if (legacy)
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (legacy)
        glEnable(GL_TEXTURE_2D);
}

TSize TOpenGlBasePanel::WindowSize() const
{
    TSize size = TPanel::WindowSize();
    return TSize { DrawableExtent(size.Width), DrawableExtent(size.Height) };
}

void TOpenGlBasePanel::BoundDrawable(int limit)
{
    if (limit <= 0)
        return;
    TSize before = WindowSize();
    FDrawableLimit = limit;
    if (HandleAllocated() && WindowSize() != before)
        WindowSystem().SetWindowBounds(Handle(), Left(), Top(), WindowSize().Width, WindowSize().Height);
    SayDrawableBoundOnce();
}

void TOpenGlBasePanel::SayDrawableBoundOnce()
{
    int width = DrawableExtent(Width());
    int height = DrawableExtent(Height());
    if (FDrawableBoundSaid || (width == Width() && height == Height()))
        return;
    FDrawableBoundSaid = true;
    std::fprintf(stderr, "%s\n",
        LayerMessage(TPanelMessageId::GlDrawableBounded, ComponentReference(*this), Width(), Height(), width, height)
            .c_str());
    std::fflush(stderr);
}

namespace {
// The format WGL_ARB_pixel_format gives for the request, 0 for none.
int ChosenByAttributes(HDC dc, const TGlBufferRequest& buffers)
{
    std::vector<int> attributes = PixelFormatAttributes(buffers);
    int format = 0;
    unsigned int count = 0;
    if (!wglChoosePixelFormatARB(dc, attributes.data(), nullptr, 1, &format, &count) || count == 0)
        return 0;
    return format;
}

// The depth bits of the format ChoosePanelPixelFormat gives the descriptor.
int DepthBitsChosenFor(HDC dc, const PIXELFORMATDESCRIPTOR& request)
{
    PIXELFORMATDESCRIPTOR chosen {};
    int format = ChoosePanelPixelFormat(dc, &request);
    return format > 0 && DescribePixelFormat(dc, format, sizeof chosen, &chosen) > 0 ? chosen.cDepthBits : 0;
}
}

void TOpenGlBasePanel::SetPixelFormatForRequest(const TGlBufferRequest& buffers)
{
    PIXELFORMATDESCRIPTOR request = PixelFormatDescriptor(buffers);
    int format = 0;
    if (!buffers.NeedsAttributes()) {
        format = ChoosePanelPixelFormat(FDC, &request);
    } else if (buffers.DepthBits > 0) {
        format = ChosenByAttributes(FDC, buffers);
    } else {
        // The depth test InitGl turns on needs a depth buffer, which
        // ChoosePanelPixelFormat gives a request of none, but a driver's
        // WGL_ARB_pixel_format may well not: the depth of ChoosePanelPixelFormat's
        // format is asked for first, then any, then none.
        for (int depth : { DepthBitsChosenFor(FDC, request), 1, 0 }) {
            TGlBufferRequest withDepth = buffers;
            withDepth.DepthBits = depth;
            if ((format = ChosenByAttributes(FDC, withDepth)) != 0)
                break;
        }
    }
    if (format == 0)
        FInitGlError = DescribePixelFormat(FDC, 1, 0, nullptr) == 0 ? NoGlDisplayMessage() : NoPixelFormatMessage(buffers);
    if (SetPixelFormat(FDC, format, &request))
        FRequestsMade->Format = buffers;
}

void TOpenGlBasePanel::CreateRequestedContext(const TGlContextRequest& context)
{
    FRequestsMade->Context = context;
    if (context.Legacy()) {
        FRC = wglCreateContext(FDC);
        if (!FRC && FInitGlError.empty())
            FInitGlError = "The GL driver cannot create a rendering context for this panel's window";
        return;
    }
    if (VersionLacksCoreProfile(context)) {
        if (FInitGlError.empty())
            FInitGlError = NoCoreProfileBeforeMessage(context);
        return;
    }
    if (context.CoreProfile && !context.HasVersion()) {
        for (auto [major, minor] : CoreProfileVersions) {
            TGlContextRequest versioned = context;
            versioned.MajorVersion = major;
            versioned.MinorVersion = minor;
            if ((FRC = wglCreateContextAttribsARB(FDC, nullptr, ContextAttributes(versioned).data())))
                return;
        }
    } else {
        FRC = wglCreateContextAttribsARB(FDC, nullptr, ContextAttributes(context).data());
    }
    if (!FRC && FInitGlError.empty())
        FInitGlError = NoContextMessage(context, GetLastError());
}

void TOpenGlBasePanel::RefuseDroppedCoreProfile(const TGlContextRequest& context)
{
    if (!FRC || !context.CoreProfile || CurrentContextIsCoreProfile())
        return;
    ReleaseContext();
    FInitGlError = CoreProfileDroppedMessage(context);
}

void TOpenGlBasePanel::ApplySwapInterval()
{
    FSwapIntervalInEffect.reset();
    // Without the extension there is nothing to call: the driver's setting stays.
    if (!FRC || !ExtensionListed(wglGetExtensionsStringARB(FDC), "WGL_EXT_swap_control"))
        return;
    wglSwapIntervalEXT(SwapInterval);
    FSwapIntervalInEffect = wglGetSwapIntervalEXT();
}

TGlMatrix4 TOpenGlBasePanel::ProjectionMatrix() const
{
    // gluPerspective's matrix; a zero height gives an infinite aspect, as in Resize.
    double aspect = static_cast<double>(DrawableExtent(Width())) / static_cast<double>(DrawableExtent(Height()));
    double f = 1.0 / std::tan(FieldOfViewDegrees * std::numbers::pi / 360.0);
    TGlMatrix4 m {};
    m[0] = static_cast<float>(f / aspect);
    m[5] = static_cast<float>(f);
    m[10] = static_cast<float>((FarPlane + NearPlane) / (NearPlane - FarPlane));
    m[11] = -1.0f;
    m[14] = static_cast<float>(2.0 * FarPlane * NearPlane / (NearPlane - FarPlane));
    return m;
}

namespace {
// How long the frame rate's smoothing remembers.
constexpr double FrameRateMemorySeconds = 0.5;
}

void TOpenGlBasePanel::FrameShown()
{
    // On every frame of the loop: a count, and the clock only once a host has asked.
    ++FFrameStatistics.Frames;
    if (FTimingFrames)
        TimeFrame();
}

void TOpenGlBasePanel::TimeFrame()
{
    TClock::time_point now = TClock::now();
    bool first = FLastFrameAt == TClock::time_point {};
    TClock::time_point before = std::exchange(FLastFrameAt, now);
    if (first)
        return;
    double seconds = std::chrono::duration<double>(now - before).count();
    FFrameStatistics.LastFrameSeconds = seconds;
    // A moving average over time, not over frames: at any frame rate it
    // follows a change within about FrameRateMemorySeconds.
    double weight = FSmoothedFrameSeconds > 0 ? std::min(1.0, seconds / FrameRateMemorySeconds) : 1.0;
    FSmoothedFrameSeconds += (seconds - FSmoothedFrameSeconds) * weight;
    FFrameStatistics.FramesPerSecond = FSmoothedFrameSeconds > 0 ? 1.0 / FSmoothedFrameSeconds : 0.0;
}

const TFrameStatistics& TOpenGlBasePanel::FrameStatistics()
{
    FTimingFrames = true;
    return FFrameStatistics;
}

inline bool TOpenGlBasePanel::DrawFrame()
{
    if (!glDraw)
        return true;
    // A handler that destroys the panel does not make us touch it afterwards.
    bool destroyed = false;
    TDestructionWatch watch(FDestroyedDuringDraw, destroyed);
    glDraw(this);
    return !destroyed;
}

void TOpenGlBasePanel::IdleHandler(TObject* sender, bool& done)
{
    (void)sender;
    // A panel without a context (InitGl failed, or its window went) takes
    // the paced turn, which asks for no frame.
    if (!Continuous || PauseWhenHidden || !FRC) {
        PacedIdleTurn(done);
        return;
    }
    ShowFrame(done);
}

inline void TOpenGlBasePanel::ShowFrame(bool& done)
{
    done = false;
    // When one panel renders its context is current already; a host that
    // drives several panels from its own idle handler gets each frame drawn
    // in the panel's own context (there is one: see IdleHandler).
    if (wglGetCurrentContext() != FRC)
        wglMakeCurrent(FDC, FRC);
    if (!DrawFrame())
        return;
    SwapBuffers(FDC);
    FrameShown();
}

void TOpenGlBasePanel::PacedIdleTurn(bool& done)
{
    // Done stays as it came for a turn without a frame: the application
    // sleeps. Without a context the panel has no window of its own to look
    // at, and asking for its handle would make a blank one.
    if (!FRC || (PauseWhenHidden && !WindowSystem().WindowViewable(Handle())))
        return;
    if (!Continuous) {
        if (!FFrameRequested)
            return;
        FFrameRequested = false;
    }
    ShowFrame(done);
}

namespace {
// Makes a context current for the life of the object, then the one before again.
class TContextScope {
public:
    TContextScope(HDC dc, HGLRC rc)
        : FOuterDC(wglGetCurrentDC())
        , FOuterRC(wglGetCurrentContext())
        , FSwitched(FOuterDC != dc || FOuterRC != rc)
    {
        if (FSwitched)
            wglMakeCurrent(dc, rc);
    }
    ~TContextScope()
    {
        if (FSwitched)
            wglMakeCurrent(FOuterDC, FOuterRC);
    }
    TContextScope(const TContextScope&) = delete;
    TContextScope& operator=(const TContextScope&) = delete;

private:
    HDC FOuterDC;
    HGLRC FOuterRC;
    bool FSwitched;
};
}

TFrameImage TOpenGlBasePanel::CaptureFrame()
{
    if (!FRC) {
        TPanelMessageId why
            = FContextLostWithWindow ? TPanelMessageId::NoWindowToCapture : TPanelMessageId::NoFrameToCapture;
        throw EInvalidOperation(LayerMessage(why, ComponentReference(*this)));
    }
    // A window destroyed (by another client, or with the panel's handle)
    // takes its drawable along: what GL would read is no frame at all.
    if (!HandleAllocated() || GetPixelFormat(FDC) == 0)
        throw EInvalidOperation(LayerMessage(TPanelMessageId::NoWindowToCapture, ComponentReference(*this)));
    TFrameImage image;
    // The window is never less than a pixel, nor more than the drawable's
    // bound, whatever the control's size.
    image.Width = std::max(1, DrawableExtent(Width()));
    image.Height = std::max(1, DrawableExtent(Height()));
    image.Rgba.resize(image.RowBytes() * image.Height);
    {
        TContextScope context(FDC, FRC);
        if (wglGetCurrentContext() != FRC)
            throw EInvalidOperation(LayerMessage(TPanelMessageId::NoWindowToCapture, ComponentReference(*this)));
        // Inside glDraw the frame is the one being drawn; otherwise a frame
        // is drawn to be read before it is shown (see the header).
        bool drawHere = FDestroyedDuringDraw == nullptr;
        if (drawHere && !DrawFrame())
            return TFrameImage {};
        ReadBackBuffer(image.Width, image.Height, image.Rgba.data());
        if (drawHere) {
            SwapBuffers(FDC);
            FrameShown();
        }
    }
    // GL's rows run from the bottom up.
    for (int top = 0, bottom = image.Height - 1; top < bottom; ++top, --bottom) {
        auto upper = image.Rgba.begin() + static_cast<std::ptrdiff_t>(top * image.RowBytes());
        auto lower = image.Rgba.begin() + static_cast<std::ptrdiff_t>(bottom * image.RowBytes());
        std::swap_ranges(upper, upper + static_cast<std::ptrdiff_t>(image.RowBytes()), lower);
    }
    for (std::size_t alpha = 3; alpha < image.Rgba.size(); alpha += 4)
        image.Rgba[alpha] = 0xFF;
    return image;
}

void TOpenGlBasePanel::Resize()
{
    TPanel::Resize();
    FFrameRequested = true;
    // Without a context of its own the panel makes no GL call: it would land
    // in whichever context another panel made current.
    if (!FRC)
        return;
    // The window of a panel grown past what the context draws was held to it (WindowSize).
    SayDrawableBoundOnce();
    TContextScope context(FDC, FRC);
    int width = DrawableExtent(Width());
    int height = DrawableExtent(Height());
    glViewport(0, 0, width, height);
    if (FCoreProfileContext)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero height gives an infinite aspect; floating-point exceptions are
    // masked process-wide, so it reaches GLU as it is.
    gluPerspective(FieldOfViewDegrees, static_cast<double>(width) / static_cast<double>(height), NearPlane, FarPlane);
    glMatrixMode(GL_MODELVIEW);
}

void TOpenGlBasePanel::Paint()
{
    TPanel::Paint();
    FFrameRequested = true;
    if (IsDesigning()) {
        // Keeps an empty panel visible in the designer.
        TCanvas& canvas = Canvas();
        canvas.Pen.Style = TPenStyle::psDash;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Rectangle(0, 0, Width(), Height());
    }
}

namespace {
using P = TOpenGlBasePanel;
constexpr TIntegerOptions BitsRange { .Default = 0, .MinValue = 0, .MaxValue = 255 };
constexpr TIntegerOptions VersionRange { .Default = 0, .MinValue = 0, .MaxValue = 99 };
}

DEFINE_CLASS_INFO(TOpenGlBasePanel, TPanel,
    .Create = CreateComponent<TOpenGlBasePanel>,
    .Properties = {
        EventProperty("glDraw", &P::glDraw),
        EventProperty("FullScreen", &P::FullScreen),
        EventProperty("Onkeydown", &P::FOnKeyDown),
        EventProperty("OnMouseDown", &P::FOnMouseDown),
        EventProperty("OnMouseUp", &P::FOnMouseUp),
        EventProperty("OnMouseMove", &P::FOnMouseMove),
        EventProperty("OnMouseWheel", &P::FOnMouseWheel),
        IntegerProperty("DepthBits", &P::DepthBits, &P::DepthBits, BitsRange),
        IntegerProperty("StencilBits", &P::StencilBits, &P::StencilBits, BitsRange),
        IntegerProperty("Samples", &P::Samples, &P::Samples, BitsRange),
        BooleanProperty("sRGB", &P::sRGB, &P::sRGB, false),
        IntegerProperty("GlMajorVersion", &P::GlMajorVersion, &P::GlMajorVersion, VersionRange),
        IntegerProperty("GlMinorVersion", &P::GlMinorVersion, &P::GlMinorVersion, VersionRange),
        BooleanProperty("CoreProfile", &P::CoreProfile, &P::CoreProfile, false),
        BooleanProperty("DebugContext", &P::DebugContext, &P::DebugContext, false),
        EventProperty("OnGlDebugMessage", &P::OnGlDebugMessage),
        IntegerProperty("SwapInterval", &P::SwapInterval, &P::SwapInterval,
            { .Default = SwapIntervalDriverDefault, .MinValue = SwapIntervalDriverDefault, .MaxValue = 1000 }),
        BooleanProperty("Continuous", &P::Continuous, &P::Continuous, true),
        BooleanProperty("PauseWhenHidden", &P::PauseWhenHidden, &P::PauseWhenHidden, false),
    })

TOpenGlPanel::TOpenGlPanel(TComponent* owner)
    : TOpenGlBasePanel(owner)
{
    SetCursor(crNone);
}

void TOpenGlPanel::Paint()
{
    TOpenGlBasePanel::Paint();
    if (!RenderingContext())
        return;
    TContextScope context(DeviceContext(), RenderingContext());
    // Only the front faces are filled again: back faces keep the mode they
    // had. Core profile takes no face but both.
    if (WireFrame)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    else
        glPolygonMode(CoreProfileContext() ? GL_FRONT_AND_BACK : GL_FRONT, GL_FILL);
}

DEFINE_CLASS_INFO(TOpenGlPanel, TOpenGlBasePanel,
    .Create = CreateComponent<TOpenGlPanel>,
    .Properties = {
        BooleanProperty("WireFrame", &TOpenGlPanel::WireFrame),
    })

namespace {
const TClassRegistration BasePanelRegistration(TOpenGlBasePanel::StaticClassInfo());
const TClassRegistration PanelRegistration(TOpenGlPanel::StaticClassInfo());
}
