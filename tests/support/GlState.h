// Reading the current GL context's state back, and the matrices a test
// expects it to hold.
#pragma once

#include "OpenGL.h"

#include <array>

using TGlMatrix = std::array<double, 16>; // column by column, as GL keeps it

TGlMatrix GlMatrix(GLenum which); // GL_PROJECTION_MATRIX or GL_MODELVIEW_MATRIX
GLint GlInteger(GLenum name);
std::array<GLint, 4> GlViewport();
std::array<GLint, 2> GlPolygonModes(); // front, back
std::array<GLfloat, 4> GlClearColor();

// What gluPerspective multiplies in, computed here from its definition.
TGlMatrix PerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
