// A window with one OpenGL panel that draws a turning triangle. Its form is
// read from the layout below, which names the panel's class, as a form
// designer would store it.
#include <glpanel/Forms.h>
#include <glpanel/OpenGL.h>
#include <glpanel/OpenGlPanel.h>

#include <chrono>
#include <cstdio>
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

    // View is used without a null check, so the layout must have filled it before the form is
    // shown.
    void FormShow(TObject*) { View->InitGl(); }

    void ViewDraw(TObject*)
    {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        // The rotation is given after the translation but acts on the vertices first: the triangle
        // turns about its own origin and is then moved 4 units away.
        glTranslatef(0.0f, 0.0f, -4.0f);
        // The angle follows elapsed time, not the number of frames: 1.5 seconds give 135 degrees
        // and a full turn takes 4 seconds.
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

int main()
{
    try {
        THostForm* form = nullptr;
        Application->Initialize();
        Application->CreateForm(form);
        Application->Run();
    } catch (const Exception& error) {
        std::fprintf(stderr, "PanelHost: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
