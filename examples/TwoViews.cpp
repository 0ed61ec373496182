// Two OpenGL panels showing one scene, a turning triangle, from two sides:
// the host's own idle handler drives both, and each frame is drawn in its
// own panel's context.
#include <glpanel/Forms.h>
#include <glpanel/OpenGL.h>
#include <glpanel/OpenGlPanel.h>

#include <chrono>
#include <cstdio>
#include <string_view>

namespace {
constexpr std::string_view ViewsLayout = R"(object ViewsForm: TViewsForm
  Left = 100
  Top = 100
  Width = 600
  Height = 300
  Caption = 'TwoViews'
  OnShow = FormShow
  object Front: TOpenGlPanel
    Align = alLeft
    Width = 300
    glDraw = DrawView
  end
  object Side: TOpenGlPanel
    Align = alClient
    glDraw = DrawView
  end
end
)";
}

class TViewsForm : public TForm {
public:
    explicit TViewsForm(TComponent* owner)
        : TForm(owner)
    {
        LoadLayout(ViewsLayout);
    }

    TOpenGlPanel* Front = nullptr;
    TOpenGlPanel* Side = nullptr;

    void FormShow(TObject*)
    {
        Front->InitGl();
        Side->InitGl();
        // Each InitGl takes the idle event over; the form drives both instead.
        Application->OnIdle = TIdleEvent(this, &TViewsForm::Idle);
    }

    void Idle(TObject* sender, bool& done)
    {
        Front->IdleHandler(sender, done);
        Side->IdleHandler(sender, done);
    }

    // The scene, seen head on in Front and from 70 degrees aside in Side.
    void DrawView(TObject* sender)
    {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -4.0f);
        if (sender == Side)
            glRotated(70.0, 0.0, 1.0, 0.0);
        glRotated(seconds * 90.0, 0.0, 0.0, 1.0);
        glBegin(GL_TRIANGLES);
        glColor3f(1.0f, 0.8f, 0.0f);
        glVertex3f(0.0f, 1.0f, 0.0f);
        glVertex3f(-0.9f, -0.6f, 0.0f);
        glVertex3f(0.9f, -0.6f, 0.0f);
        glEnd();
    }

    DECLARE_CLASS_INFO();

private:
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};

DEFINE_CLASS_INFO(TViewsForm, TForm,
    .Methods = {
        PublishedMethod("FormShow", &TViewsForm::FormShow),
        PublishedMethod("DrawView", &TViewsForm::DrawView),
    },
    .Fields = {
        PublishedField("Front", &TViewsForm::Front),
        PublishedField("Side", &TViewsForm::Side),
    })

int main()
{
    try {
        TViewsForm* form = nullptr;
        Application->Initialize();
        Application->CreateForm(form);
        Application->Run();
    } catch (const Exception& error) {
        std::fprintf(stderr, "TwoViews: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
