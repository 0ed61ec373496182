// A turning triangle whose frames are saved on a key: C writes the frame
// shown to capture-1.png, capture-2.png ... in the current folder and says
// so on standard output; Escape ends the program.
#include <glpanel/Forms.h>
#include <glpanel/OpenGlPanel.h>
#include <glpanel/PngFile.h>

#include "TurningTriangle.h"

#include <cstdio>
#include <string>

class TCaptureForm : public TForm {
public:
    explicit TCaptureForm(TComponent* owner)
        : TForm(owner)
    {
        SetCaption("CaptureOnKey");
        SetBounds(100, 100, 400, 300);
        FView = new TOpenGlPanel(this);
        FView->SetParent(this);
        FView->SetAlign(TAlign::alClient);
        FView->glDraw = TNotifyEvent(this, &TCaptureForm::Draw);
        FView->Onkeydown = TKeyEvent(this, &TCaptureForm::KeyDown);
        // The form's keys go to its active control.
        SetActiveControl(FView);
        OnShow = TNotifyEvent(this, &TCaptureForm::Shown);
    }

private:
    TOpenGlPanel* FView;
    TTurningTriangle FScene;
    int FCaptures = 0;

    void Shown(TObject*) { FView->InitGl(); }

    void Draw(TObject*) { FScene.Draw(); }

    void KeyDown(TObject*, TVirtualKey& key, TShiftState)
    {
        if (key == 'C') {
            // Outside glDraw the capture is the last frame shown.
            std::string name = "capture-" + std::to_string(++FCaptures) + ".png";
            WritePngFile(name, FView->CaptureFrame());
            std::printf("CaptureOnKey: %s\n", name.c_str());
            std::fflush(stdout);
        } else if (key == VK_ESCAPE) {
            Close();
        }
    }
};

int main()
{
    try {
        TCaptureForm* form = nullptr;
        Application->Initialize();
        Application->CreateForm(form);
        Application->Run();
    } catch (const Exception& error) {
        std::fprintf(stderr, "CaptureOnKey: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
