/// \file
/// The OpenGL 1.1 and GLU binding, with the later names and entry-point
/// types of glext.h (Mesa's gl.h brings that in itself, Windows' does not).
/// Linking it in also brings its start-up section: floating-point exceptions
/// masked for the whole process.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

/// The x87 control word the start-up section loads on x86: all six exceptions
/// masked, 64-bit precision, round to nearest. The SSE exceptions are masked
/// as well (MXCSR); elsewhere the standard floating-point environment is set
/// to not trap.
constexpr unsigned short GlStartupFpuControlWord = 0x133F;

/// Whether the start-up section has run (it always has by the time main runs).
bool GlFloatingPointSetUp();

/// Whether a space-separated extensions list (GL, GLX or WGL) names the
/// extension: whole names only, so "GL_ARB_sync" is not found in "GL_ARB_sync2".
/// False when list or name is null, or name is empty.
bool ExtensionListed(const char* list, const char* name);
