/*
 * Copies state of the current GL context into plain values, and computes a perspective matrix to
 * compare with it. The queries need a current context.
 */
#include "GlState.h"

#include <cmath>
#include <numbers>

TGlMatrix GlMatrix(GLenum which)
{
    TGlMatrix m {};
    glGetDoublev(which, m.data());
    return m;
}

GLint GlInteger(GLenum name)
{
    // A failed query leaves its output untouched, so -1 remains as a sign of it.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

std::array<GLint, 4> GlViewport()
{
    std::array<GLint, 4> v { -1, -1, -1, -1 };
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

std::array<GLint, 2> GlPolygonModes()
{
    std::array<GLint, 2> modes { -1, -1 };
    glGetIntegerv(GL_POLYGON_MODE, modes.data());
    return modes;
}

std::array<GLfloat, 4> GlClearColor()
{
    std::array<GLfloat, 4> c { -1, -1, -1, -1 };
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
    return c;
}

TGlMatrix PerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar)
{
    // Dividing by 360 halves the angle and converts it to radians at once: 90 degrees gives tan 45
    // = 1, so f is 1.
    double f = 1.0 / std::tan(fovyDegrees * std::numbers::pi / 360.0);
    TGlMatrix m {};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1.0;
    m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return m;
}
