#include "OpenGlPanel.h"

#include "ControlProperties.h"
#include "OpenGL.h"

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
    if (FApplication && FApplication->OnIdle == TIdleEvent(this, &TOpenGlBasePanel::IdleHandler))
        FApplication->OnIdle = nullptr;
    if (FDestroyedDuringDraw)
        *FDestroyedDuringDraw = true;
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(FRC);
    if (FDC)
        ReleaseDC(HandleAllocated() ? Handle() : nullptr, FDC);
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

void TOpenGlBasePanel::IdleHandler(TObject* sender, bool& done)
{
    (void)sender;
    done = false;
    if (glDraw) {
        TDrawWatch watch(FDestroyedDuringDraw);
        glDraw(this);
        if (watch.Destroyed())
            return;
    }
    SwapBuffers(FDC);
}

void TOpenGlBasePanel::Resize()
{
    TPanel::Resize();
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
