// freeglut's idle loop: a redisplay asked for every turn, the display
// callback drawing the frame and swapping.
#include "BenchFrame.h"
#include "BenchLoop.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <poll.h>


namespace {
long Frames = 0;

void Display()
{
    DrawBenchFrame();
    glutSwapBuffers();
    ++Frames;
}

// The window never changes size; the default would reset the viewport only.
void Reshape(int width, int height) { SetBenchGlState(width, height); }

class TGlutLoop final : public TBenchLoop {
public:
    TGlutLoop()
    {
        int argc = 1;
        char name[] = "glpanel_bench_freeglut";
        char* argv[] = { name, nullptr };
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowPosition(GlutPlace.Left, GlutPlace.Top);
        glutInitWindowSize(BenchFrameWidth, BenchFrameHeight);
        glutCreateWindow("Frame loop: freeglut");
        glutDisplayFunc(Display);
        glutReshapeFunc(Reshape);
        SetBenchGlState(BenchFrameWidth, BenchFrameHeight);
        // freeglut draws only into a visible window: sleep until it is, so
        // that no turn spins (and no count depends on how long mapping takes).
        while (Frames == 0)
            SleepForEvents(100);
    }

    // One turn of glutMainLoop with glutPostRedisplay as the idle callback.
    void Turn() override
    {
        long before = Frames;
        while (Frames == before) {
            glutPostRedisplay();
            glutMainLoopEvent();
        }
    }

    // What glutMainLoop does with no idle callback: sleep until an event
    // comes. (glutMainLoop itself would take freeglut down when it returns.)
    void WaitFor(double seconds) override
    {
        for (auto end = BenchAfter(seconds); TBenchClock::now() < end;)
            SleepForEvents(MillisecondsUntil(end));
    }

private:
    static void SleepForEvents(int limitMs)
    {
        glutMainLoopEvent();
        pollfd connection { ConnectionNumber(glXGetCurrentDisplay()), POLLIN, 0 };
        poll(&connection, 1, limitMs);
    }
};
}

int main(int argc, char** argv)
{
    return BenchLoopMain(argc, argv, [] { return std::make_unique<TGlutLoop>(); });
}
