/*
 * Draws with immediate-mode OpenGL in the current context; the long side runs from (1, -1) to (-1,
 * 0.8), a slope of -0.9.
 */
#include "SlantedEdge.h"

#include "OpenGL.h"

void DrawSlantedEdge()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(-1.0f, 0.8f);
    glEnd();
}
