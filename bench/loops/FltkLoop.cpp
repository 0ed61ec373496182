// FLTK's idle loop: a redraw asked for every turn, Fl_Gl_Window's draw
// drawing the frame, FLTK swapping after it.
#include "BenchFrame.h"
#include "BenchLoop.h"

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/gl.h>


namespace {
class TBenchWindow final : public Fl_Gl_Window {
public:
    TBenchWindow()
        : Fl_Gl_Window(FltkPlace.Left, FltkPlace.Top, BenchFrameWidth, BenchFrameHeight, "Frame loop: FLTK")
    {
        mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
    }

    long Frames = 0;

private:
    void draw() override
    {
        if (!valid())
            SetBenchGlState(pixel_w(), pixel_h());
        DrawBenchFrame();
        ++Frames;
    }
};

class TFltkLoop final : public TBenchLoop {
public:
    TFltkLoop()
    {
        FWindow.show();
        // FLTK draws only into a mapped window: wait until it is, so that no
        // turn spins (and no count depends on how long mapping takes).
        while (FWindow.Frames == 0)
            Fl::wait(0.1);
    }

    // One turn of Fl::run with an idle callback that asks for a redraw.
    void Turn() override
    {
        long before = FWindow.Frames;
        while (FWindow.Frames == before) {
            FWindow.redraw();
            Fl::check();
        }
    }

    void WaitFor(double seconds) override
    {
        for (auto end = BenchAfter(seconds); TBenchClock::now() < end;)
            Fl::wait(SecondsUntil(end));
    }

private:
    TBenchWindow FWindow;
};
}

int main(int argc, char** argv)
{
    return BenchLoopMain(argc, argv, [] { return std::make_unique<TFltkLoop>(); });
}
