/*
 * Sets up fixed OpenGL state once, then draws the same triangle at each call. SetBenchGlState must
 * leave the modelview matrix selected, or the glLoadIdentity in DrawBenchFrame would wipe the
 * projection.
 */
#include "BenchFrame.h"

#include "OpenGL.h"

void SetBenchGlState(int width, int height)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 1.0, 500.0);
    glMatrixMode(GL_MODELVIEW);
}

void DisableBenchTexturing() { glDisable(GL_TEXTURE_2D); }

// Kept out of line, so every loop calls the very same code.
__attribute__((noinline)) void DrawBenchFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Halfway up, the middle is a quarter red, a quarter green and half blue, which gives
    // BenchFrameCentre, 0x404080.
    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, -4.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, -4.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 1.0f, -4.0f);
    glEnd();
}
