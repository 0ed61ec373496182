// The examples' scene: a yellow triangle 4 units in front of the eye,
// turning about the line of sight a quarter turn a second, on dark blue.
// It covers the view's centre at every angle, which is what the checks of
// scripts/example-host look at.
#pragma once

#include <glpanel/OpenGL.h>

#include <chrono>

class TTurningTriangle {
public:
    // Clears the frame and draws the triangle in a legacy context, seen
    // from sidewaysDegrees about the vertical axis.
    void Draw(double sidewaysDegrees = 0.0) const
    {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -4.0f);
        if (sidewaysDegrees != 0.0)
            glRotated(sidewaysDegrees, 0.0, 1.0, 0.0);
        glRotated(seconds * 90.0, 0.0, 0.0, 1.0);
        glBegin(GL_TRIANGLES);
        glColor3f(1.0f, 0.8f, 0.0f);
        glVertex3f(0.0f, 1.0f, 0.0f);
        glVertex3f(-0.9f, -0.6f, 0.0f);
        glVertex3f(0.9f, -0.6f, 0.0f);
        glEnd();
    }

private:
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};
