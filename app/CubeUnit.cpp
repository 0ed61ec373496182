#include "CubeUnit.h"

#include "GlDiagnosis.h"
#include "OpenGL.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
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
constexpr double DegreesPerDraggedPixel = 0.5;
// The eye's distance from the cube's centre: where it starts, how near and
// how far the wheel may take it (the near plane is 1 away, the cube's
// corners 1.8 from its centre), and what one notch of the wheel multiplies it by.
constexpr double StartDistance = 6.0;
constexpr double NearestDistance = 3.0;
constexpr double FarthestDistance = 60.0;
constexpr double DistanceFactorPerNotch = 0.9;
}

TCubeForm::TCubeForm(TComponent* owner)
    : TForm(owner)
    , FDistance(StartDistance)
{
    LoadLayout(CubeUnitLayout);
}

void TCubeForm::FormShow(TObject* sender)
{
    (void)sender;
    try {
        GlPanel->InitGl();
    } catch (const EGlContextError&) {
        // Said by main, once the loop has ended, instead of in a message window.
        FGlUnavailable = GlContextFailure(*GlPanel);
        Close();
        return;
    }
    // InitGl turns texturing on; with no texture bound faces would come out black.
    glDisable(GL_TEXTURE_2D);
    SetActiveControl(GlPanel);
}

TCubeAngles TCubeForm::AnglesNow() const
{
    TCubeAngles turned = FStill.value_or(TCubeAngles {});
    if (!FStill) {
        double seconds = std::chrono::duration<double>(TClock::now() - FStart).count();
        turned = TCubeAngles { seconds * DegreesPerSecondAboutX, seconds * DegreesPerSecondAboutY };
    }
    return TCubeAngles { turned.AboutX + FDragged.AboutX, turned.AboutY + FDragged.AboutY };
}

void TCubeForm::GlPanelDraw(TObject* sender)
{
    (void)sender;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -FDistance);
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
    ShowFrameRate();
    if (FFramesBeforeCapture > 0 && --FFramesBeforeCapture == 0) {
        // The frame is whole here: the capture reads it as it is about to be shown.
        FCaptured = GlPanel->CaptureFrame();
        Close();
    }
}

void TCubeForm::ShowFrameRate()
{
    // Asked at every frame, so the panel times every one; shown once a second.
    const TFrameStatistics& frames = GlPanel->FrameStatistics();
    TClock::time_point now = TClock::now();
    if (frames.FramesPerSecond == 0 || now - FCaptionShown < std::chrono::seconds(1))
        return;
    FCaptionShown = now;
    SetCaption(Format("CubeDemo - %.0f fps", frames.FramesPerSecond));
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

void TCubeForm::GlPanelMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)
{
    (void)sender;
    (void)shift;
    if (button == TMouseButton::mbLeft)
        FDragFrom = TPoint { x, y };
}

void TCubeForm::GlPanelMouseMove(TObject* sender, TShiftState shift, int x, int y)
{
    (void)sender;
    if (!HasShift(shift, TShiftFlag::Left))
        return;
    // Across turns about the vertical axis, up and down about the horizontal one.
    FDragged.AboutY += (x - FDragFrom.X) * DegreesPerDraggedPixel;
    FDragged.AboutX += (y - FDragFrom.Y) * DegreesPerDraggedPixel;
    FDragFrom = TPoint { x, y };
}

void TCubeForm::GlPanelMouseWheel(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)
{
    (void)sender;
    (void)shift;
    (void)mousePos;
    // Turned away from the user, the wheel brings the cube nearer.
    double notches = static_cast<double>(wheelDelta) / WheelDelta;
    FDistance = std::clamp(FDistance * std::pow(DistanceFactorPerNotch, notches), NearestDistance, FarthestDistance);
    handled = true;
}

DEFINE_CLASS_INFO(TCubeForm, TForm,
    .Methods = {
        PublishedMethod("FormShow", &TCubeForm::FormShow),
        PublishedMethod("GlPanelDraw", &TCubeForm::GlPanelDraw),
        PublishedMethod("GlPanelKeyDown", &TCubeForm::GlPanelKeyDown),
        PublishedMethod("GlPanelMouseDown", &TCubeForm::GlPanelMouseDown),
        PublishedMethod("GlPanelMouseMove", &TCubeForm::GlPanelMouseMove),
        PublishedMethod("GlPanelMouseWheel", &TCubeForm::GlPanelMouseWheel),
    },
    .Fields = {
        PublishedField("GlPanel", &TCubeForm::GlPanel),
    })
