// freeglut's idle loop: a redisplay asked for every turn, the display
// callback drawing the frame and swapping.
#include "BenchFrame.h"
#include "BenchLoop.h"

#include <GL/freeglut.h>

#include <chrono>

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

void LeaveLoop(int) { glutLeaveMainLoop(); }

class TGlutLoop final : public TBenchLoop {
public:
    TGlutLoop()
    {
        int argc = 1;
        char name[] = "glpanel_bench_freeglut";
        char* argv[] = { name, nullptr };
        glutInit(&argc, argv);
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowPosition(GlutPlace.Left, GlutPlace.Top);
        glutInitWindowSize(BenchFrameWidth, BenchFrameHeight);
        glutCreateWindow("Frame loop: freeglut");
        glutDisplayFunc(Display);
        glutReshapeFunc(Reshape);
        SetBenchGlState(BenchFrameWidth, BenchFrameHeight);
    }

    // One turn of glutMainLoop with glutPostRedisplay as the idle callback;
    // turns before the window is visible draw nothing and do not count.
    void Turn() override
    {
        long before = Frames;
        while (Frames == before) {
            glutPostRedisplay();
            glutMainLoopEvent();
        }
    }

    // glutMainLoop with no idle callback sleeps until an event or a timer.
    void WaitFor(double seconds) override
    {
        glutTimerFunc(static_cast<unsigned>(seconds * 1000), LeaveLoop, 0);
        glutMainLoop();
    }
};
}

int main(int argc, char** argv)
{
    return BenchLoopMain(argc, argv, [] { return std::make_unique<TGlutLoop>(); });
}
