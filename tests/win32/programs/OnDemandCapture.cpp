// A host that makes no GL or COM call of its own but the panel's: it clears
// the panel's first frame to a colour and writes the panel's capture of it
// to a PNG file, so that OPENGL32 and ole32 come in only on demand.
//   OnDemandCapture FILE     exits 0 once FILE is written
#include "Forms.h"
#include "OpenGlPanel.h"
#include "PngFile.h"
#include "SysUtils.h"
#include "win32/OnDemandImport.h"

#include <GL/gl.h>

#include <cstdio>

// Its one GL call that the panel does not make itself, on demand too.
namespace {
constexpr wchar_t OpenGl32[] = L"opengl32.dll";
}
GLPANEL_ON_DEMAND(OpenGl32, glClear, 4)

namespace {
class THost : public TObject {
public:
    void Draw(TObject*)
    {
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: OnDemandCapture FILE\n");
        return 2;
    }
    try {
        Application->Initialize();
        THost host;
        TForm* form = nullptr;
        Application->CreateForm(form);
        form->SetBounds(40, 40, 300, 300);
        auto* panel = new TOpenGlPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 64, 48);
        panel->glDraw = TNotifyEvent(&host, &THost::Draw);
        form->Show();
        panel->InitGl();
        if (!panel->RenderingContext()) {
            std::fprintf(stderr, "OnDemandCapture: no GL: %s\n", panel->InitGlError().c_str());
            return 1;
        }
        WritePngFile(argv[argc - 1], panel->CaptureFrame());
        delete form;
    } catch (const Exception& error) {
        std::fprintf(stderr, "OnDemandCapture: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
