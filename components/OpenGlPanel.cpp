#include "OpenGlPanel.h"

#include "ControlProperties.h"
#include "Messages.h"
#include "OpenGL.h"

#include <algorithm>
#include <chrono>
#include <utility>

TOpenGlBasePanel::TOpenGlBasePanel(TComponent* owner)
    : TPanel(owner)
    , FApplication(Application)
{
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
}

TOpenGlBasePanel::~TOpenGlBasePanel()
{
    // The application keeps running after us: it must never call us back.
    LeaveIdleEvent();
    if (FDestroyedDuringDraw)
        *FDestroyedDuringDraw = true;
    // Another panel's context stays current: only our own is released.
    if (FRC && wglGetCurrentContext() == FRC)
        wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(FRC);
    if (FDC)
        ReleaseDC(HandleAllocated() ? Handle() : nullptr, FDC);
}

void TOpenGlBasePanel::LeaveIdleEvent()
{
    if (FApplication && FApplication->OnIdle == TIdleEvent(this, &TOpenGlBasePanel::IdleHandler))
        FApplication->OnIdle = nullptr;
}

void TOpenGlBasePanel::WindowDestroyed()
{
    TPanel::WindowDestroyed();
    LeaveIdleEvent();
}

void TOpenGlBasePanel::InitGl()
{
    FDC = GetDC(Handle());

    PIXELFORMATDESCRIPTOR request {};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    int format = ChoosePixelFormat(FDC, &request);
    SetPixelFormat(FDC, format, &request);

    FRC = wglCreateContext(FDC);
    wglMakeCurrent(FDC, FRC);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);

    Resize();

    FApplication->OnIdle = TIdleEvent(this, &TOpenGlBasePanel::IdleHandler);
}

namespace {
// Lets the destructor tell a running IdleHandler that the panel is gone,
// passing the news on to an IdleHandler further up the stack, if any.
class TDrawWatch {
public:
    explicit TDrawWatch(bool*& slot)
        : FSlot(slot)
        , FOuter(slot)
    {
        FSlot = &FDestroyed;
    }
    ~TDrawWatch()
    {
        if (!FDestroyed)
            FSlot = FOuter;
        else if (FOuter)
            *FOuter = true;
    }
    TDrawWatch(const TDrawWatch&) = delete;
    TDrawWatch& operator=(const TDrawWatch&) = delete;

    bool Destroyed() const { return FDestroyed; }

private:
    bool*& FSlot;
    bool* FOuter;
    bool FDestroyed = false;
};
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

bool TOpenGlBasePanel::DrawFrame()
{
    if (glDraw) {
        TDrawWatch watch(FDestroyedDuringDraw);
        glDraw(this);
        if (watch.Destroyed())
            return false;
    }
    return true;
}

void TOpenGlBasePanel::IdleHandler(TObject* sender, bool& done)
{
    (void)sender;
    done = false;
    // When one panel renders its context is current already; a host that
    // drives several panels from its own idle handler gets each frame drawn
    // in the panel's own context.
    if (FRC && wglGetCurrentContext() != FRC)
        wglMakeCurrent(FDC, FRC);
    if (!DrawFrame())
        return;
    SwapBuffers(FDC);
    FrameShown();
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

// The pixel-store state a read-back depends on, set to tight rows for the
// read and given back to the host afterwards.
class TPackStateScope {
public:
    TPackStateScope()
    {
        glGetIntegerv(GL_READ_BUFFER, &FReadBuffer);
        for (auto& [name, value] : FPack) {
            glGetIntegerv(name, &value);
            glPixelStorei(name, name == GL_PACK_ALIGNMENT ? 1 : 0);
        }
    }
    ~TPackStateScope()
    {
        for (const auto& [name, value] : FPack)
            glPixelStorei(name, value);
        glReadBuffer(static_cast<GLenum>(FReadBuffer));
    }
    TPackStateScope(const TPackStateScope&) = delete;
    TPackStateScope& operator=(const TPackStateScope&) = delete;

private:
    GLint FReadBuffer = GL_BACK;
    std::pair<GLenum, GLint> FPack[4] = {
        { GL_PACK_ALIGNMENT, 4 }, { GL_PACK_ROW_LENGTH, 0 }, { GL_PACK_SKIP_PIXELS, 0 }, { GL_PACK_SKIP_ROWS, 0 }
    };
};
}

TFrameImage TOpenGlBasePanel::CaptureFrame()
{
    if (!FRC)
        throw EInvalidOperation(LayerMessage(TMessageId::NoFrameToCapture, Name()));
    TFrameImage image;
    // The window is never less than a pixel, whatever the control's size.
    image.Width = std::max(1, Width());
    image.Height = std::max(1, Height());
    image.Rgba.resize(image.RowBytes() * image.Height);
    {
        TContextScope context(FDC, FRC);
        // Inside glDraw the frame is the one being drawn; otherwise a frame
        // is drawn to be read before it is shown (see the header).
        bool drawHere = FDestroyedDuringDraw == nullptr;
        if (drawHere && !DrawFrame())
            return TFrameImage {};
        {
            TPackStateScope pack;
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, image.Width, image.Height, GL_RGBA, GL_UNSIGNED_BYTE, image.Rgba.data());
        }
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
    // Without a context of its own the panel makes no GL call: it would land
    // in whichever context another panel made current.
    if (!FRC)
        return;
    TContextScope context(FDC, FRC);
    glViewport(0, 0, Width(), Height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero height gives an infinite aspect; floating-point exceptions are
    // masked process-wide, so it reaches GLU as it is.
    gluPerspective(45.0, static_cast<double>(Width()) / static_cast<double>(Height()), 1.0, 500.0);
    glMatrixMode(GL_MODELVIEW);
}

void TOpenGlBasePanel::Paint()
{
    TPanel::Paint();
    if (IsDesigning()) {
        // Keeps an empty panel visible in the designer.
        TCanvas& canvas = Canvas();
        canvas.Pen.Style = TPenStyle::psDash;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Rectangle(0, 0, Width(), Height());
    }
}

DEFINE_CLASS_INFO(TOpenGlBasePanel, TPanel,
    .Create = CreateComponent<TOpenGlBasePanel>,
    .Properties = {
        EventProperty("glDraw", &TOpenGlBasePanel::glDraw),
        EventProperty("FullScreen", &TOpenGlBasePanel::FullScreen),
        EventProperty("Onkeydown", &TOpenGlBasePanel::FOnKeyDown),
        EventProperty("OnMouseDown", &TOpenGlBasePanel::FOnMouseDown),
        EventProperty("OnMouseUp", &TOpenGlBasePanel::FOnMouseUp),
        EventProperty("OnMouseMove", &TOpenGlBasePanel::FOnMouseMove),
        EventProperty("OnMouseWheel", &TOpenGlBasePanel::FOnMouseWheel),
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
    // Only the front faces are filled again: back faces keep the mode they had.
    if (WireFrame)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    else
        glPolygonMode(GL_FRONT, GL_FILL);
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
