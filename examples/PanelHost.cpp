// A window with one OpenGL panel that draws a turning triangle. Its form is
// read from the layout below, which names the panel's class, as a form
// designer would store it. "PanelHost --capture FILE" writes its third
// frame to FILE as PNG and ends: that is how a check sees the drawing where
// a GL window's frames do not reach the screen (under Wine).
#include <glpanel/Forms.h>
#include <glpanel/OpenGlPanel.h>
#include <glpanel/PngFile.h>

#include "TurningTriangle.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {
constexpr std::string_view HostLayout = R"(object HostForm: THostForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  Caption = 'PanelHost'
  OnShow = FormShow
  object View: TOpenGlPanel
    Align = alClient
    glDraw = ViewDraw
  end
end
)";
}

class THostForm : public TForm {
public:
    explicit THostForm(TComponent* owner)
        : TForm(owner)
    {
        // The member initialisers have run before this body, so View's null and the start time are
        // in place first and cannot overwrite what the layout stores.
        LoadLayout(HostLayout);
    }

    TOpenGlPanel* View = nullptr;
    std::string CaptureFile;

    // View is used without a null check, so the layout must have filled it before the form is
    // shown.
    void FormShow(TObject*) { View->InitGl(); }

    void ViewDraw(TObject*)
    {
        FScene.Draw();
        // The first frames come while the window is being mapped.
        if (!CaptureFile.empty() && ++FFrames == 3) {
            WritePngFile(CaptureFile, View->CaptureFrame());
            Close();
        }
    }

    DECLARE_CLASS_INFO();

private:
    TTurningTriangle FScene;
    int FFrames = 0;
};

// These strings must match the names the layout uses, so renaming a handler or the panel means
// changing both places.
DEFINE_CLASS_INFO(THostForm, TForm,
    .Methods = {
        PublishedMethod("FormShow", &THostForm::FormShow),
        PublishedMethod("ViewDraw", &THostForm::ViewDraw),
    },
    .Fields = {
        PublishedField("View", &THostForm::View),
    })

int main(int argc, char** argv)
{
    try {
        THostForm* form = nullptr;
        Application->Initialize();
        Application->CreateForm(form);
        if (argc == 3 && std::strcmp(argv[1], "--capture") == 0)
            form->CaptureFile = argv[2];
        Application->Run();
    } catch (const Exception& error) {
        std::fprintf(stderr, "PanelHost: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
