#include "CubeUnit.h"

#include "OpenGL.h"
#include "SysUtils.h"

#include <string_view>

extern const std::string_view CubeUnitLayout;

TCubeForm* CubeForm = nullptr;

namespace {
struct TFace {
    GLfloat Color[3];
    GLfloat Corners[4][3];
};

// The back face comes after the front one on purpose: only the depth buffer
// keeps it from being painted over the face in front of it.
constexpr TFace CubeFaces[] = {
    { { 1.0f, 0.0f, 0.0f }, { { -1, -1, 1 }, { 1, -1, 1 }, { 1, 1, 1 }, { -1, 1, 1 } } },         // front: red
    { { 0.0f, 0.0f, 1.0f }, { { -1, 1, 1 }, { 1, 1, 1 }, { 1, 1, -1 }, { -1, 1, -1 } } },         // top: blue
    { { 1.0f, 0.0f, 1.0f }, { { 1, -1, 1 }, { 1, -1, -1 }, { 1, 1, -1 }, { 1, 1, 1 } } },         // right: magenta
    { { 0.0f, 1.0f, 0.0f }, { { 1, -1, -1 }, { -1, -1, -1 }, { -1, 1, -1 }, { 1, 1, -1 } } },     // back: green
    { { 1.0f, 1.0f, 0.0f }, { { -1, -1, -1 }, { 1, -1, -1 }, { 1, -1, 1 }, { -1, -1, 1 } } },     // bottom: yellow
    { { 0.0f, 1.0f, 1.0f }, { { -1, -1, -1 }, { -1, -1, 1 }, { -1, 1, 1 }, { -1, 1, -1 } } },     // left: cyan
};

constexpr double DegreesPerSecondAboutX = 40.0;
constexpr double DegreesPerSecondAboutY = 65.0;
constexpr GLfloat CubeDistance = 6.0f;
}

TCubeForm::TCubeForm(TComponent* owner)
    : TForm(owner)
{
    LoadLayout(CubeUnitLayout);
}

void TCubeForm::FormShow(TObject* sender)
{
    (void)sender;
    GlPanel->InitGl();
    // InitGl turns texturing on; with no texture bound faces would come out black.
    glDisable(GL_TEXTURE_2D);
    SetActiveControl(GlPanel);
}

TCubeAngles TCubeForm::AnglesNow() const
{
    if (FStill)
        return *FStill;
    double seconds = std::chrono::duration<double>(TClock::now() - FStart).count();
    return TCubeAngles { seconds * DegreesPerSecondAboutX, seconds * DegreesPerSecondAboutY };
}

void TCubeForm::GlPanelDraw(TObject* sender)
{
    (void)sender;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -CubeDistance);
    TCubeAngles angles = AnglesNow();
    glRotated(angles.AboutX, 1.0, 0.0, 0.0);
    glRotated(angles.AboutY, 0.0, 1.0, 0.0);
    glBegin(GL_QUADS);
    for (const TFace& face : CubeFaces) {
        glColor3fv(face.Color);
        for (const auto& corner : face.Corners)
            glVertex3fv(corner);
    }
    glEnd();
    CountFrame();
}

void TCubeForm::CountFrame()
{
    ++FFrames;
    ++FRateFrames;
    TClock::time_point now = TClock::now();
    double seconds = std::chrono::duration<double>(now - FRateStart).count();
    if (seconds >= 1.0) {
        SetCaption(Format("CubeDemo - %.0f fps", static_cast<double>(FRateFrames) / seconds));
        FRateStart = now;
        FRateFrames = 0;
    }
}

void TCubeForm::GlPanelKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift)
{
    (void)sender;
    (void)shift;
    if (key == 'W') {
        // Takes effect at the repaint this asks for, not before.
        GlPanel->WireFrame = !GlPanel->WireFrame;
        GlPanel->Invalidate();
    } else if (key == VK_ESCAPE) {
        Close();
    }
}

DEFINE_CLASS_INFO(TCubeForm, TForm,
    .Methods = {
        PublishedMethod("FormShow", &TCubeForm::FormShow),
        PublishedMethod("GlPanelDraw", &TCubeForm::GlPanelDraw),
        PublishedMethod("GlPanelKeyDown", &TCubeForm::GlPanelKeyDown),
    },
    .Fields = {
        PublishedField("GlPanel", &TCubeForm::GlPanel),
    })
