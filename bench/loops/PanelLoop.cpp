// The panel's loop as a host like CubeDemo has it: the application's own
// message loop, a form holding a 185 by 201 TOpenGlPanel whose InitGl runs
// in the form's OnShow, and a glDraw handler drawing the frame.
#include "BenchFrame.h"
#include "BenchLoop.h"
#include "Forms.h"
#include "OpenGlPanel.h"

#include <stdexcept>

namespace {
class TPanelLoop final : public TObject, public TBenchLoop {
public:
    TPanelLoop()
    {
        Application->Initialize();
        Application->CreateForm(FForm);
        FForm->SetCaption("Frame loop: panel");
        FForm->SetBounds(192, 107, BenchFormWidth, BenchFormHeight);
        FPanel = new TOpenGlPanel(FForm);
        FPanel->SetParent(FForm);
        FPanel->SetBounds(BenchPanelPlace.Left, BenchPanelPlace.Top, BenchFrameWidth, BenchFrameHeight);
        FPanel->glDraw = TNotifyEvent(this, &TPanelLoop::Draw);
        // As fast as it can, as every loop here: the driver's default is 1
        // where the swap waits for the compositor (EGL on Wayland).
        FPanel->SwapInterval = 0;
        FForm->OnShow = TNotifyEvent(this, &TPanelLoop::FormShow);
        FForm->Show();
        if (!FPanel->RenderingContext())
            throw std::runtime_error("the panel got no rendering context (has the window system GL: GLX on $DISPLAY, EGL on Wayland?)");
    }
    ~TPanelLoop() override
    {
        Application->OnIdle = nullptr;
        delete FForm;
    }

    void Turn() override
    {
        long before = FFrames;
        while (FFrames == before)
            Application->HandleMessage();
    }

    // The host stops asking for frames; the application loop waits for messages.
    void WaitFor(double seconds) override
    {
        TIdleEvent drawing = Application->OnIdle;
        Application->OnIdle = nullptr;
        for (auto end = BenchAfter(seconds); TBenchClock::now() < end;)
            Application->HandleMessage(MillisecondsUntil(end));
        Application->OnIdle = drawing;
    }

private:
    void FormShow(TObject*)
    {
        FPanel->InitGl();
        DisableBenchTexturing();
    }

    void Draw(TObject*)
    {
        DrawBenchFrame();
        ++FFrames;
    }

    TForm* FForm = nullptr;
    TOpenGlPanel* FPanel = nullptr;
    long FFrames = 0;
};
}

int main(int argc, char** argv)
{
    return BenchLoopMain(argc, argv, [] { return std::make_unique<TPanelLoop>(); });
}
