// Two OpenGL panels showing one scene, a turning triangle, from two sides:
// the host's own idle handler drives both, and each frame is drawn in its
// own panel's context.
#include <glpanel/Forms.h>
#include <glpanel/OpenGlPanel.h>

#include "TurningTriangle.h"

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
        FScene.Draw(sender == Side ? 70.0 : 0.0);
    }

    DECLARE_CLASS_INFO();

private:
    TTurningTriangle FScene;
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
