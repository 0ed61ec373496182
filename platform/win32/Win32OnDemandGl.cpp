// The GL and GLU functions the panel and this backend call, from OPENGL32
// and GLU32 loaded when the first of them is called (see OnDemandImport.h).
// A host that calls GL itself links the import libraries as before: its
// program imports OPENGL32, ours alone do not.
#include "OnDemandImport.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
constexpr wchar_t OpenGl32[] = L"opengl32.dll";
constexpr wchar_t Glu32[] = L"glu32.dll";
}

GLPANEL_ON_DEMAND(OpenGl32, glBlendFunc, 8)
GLPANEL_ON_DEMAND(OpenGl32, glClearColor, 16)
GLPANEL_ON_DEMAND(OpenGl32, glClearDepth, 8)
GLPANEL_ON_DEMAND(OpenGl32, glDepthFunc, 4)
GLPANEL_ON_DEMAND(OpenGl32, glDisable, 4)
GLPANEL_ON_DEMAND(OpenGl32, glEnable, 4)
GLPANEL_ON_DEMAND(OpenGl32, glGetError, 0)
GLPANEL_ON_DEMAND(OpenGl32, glGetIntegerv, 8)
GLPANEL_ON_DEMAND(OpenGl32, glGetString, 4)
GLPANEL_ON_DEMAND(OpenGl32, glHint, 8)
GLPANEL_ON_DEMAND(OpenGl32, glIsEnabled, 4)
GLPANEL_ON_DEMAND(OpenGl32, glLoadIdentity, 0)
GLPANEL_ON_DEMAND(OpenGl32, glMatrixMode, 4)
GLPANEL_ON_DEMAND(OpenGl32, glPixelStorei, 8)
GLPANEL_ON_DEMAND(OpenGl32, glPolygonMode, 8)
GLPANEL_ON_DEMAND(OpenGl32, glReadBuffer, 4)
GLPANEL_ON_DEMAND(OpenGl32, glReadPixels, 28)
GLPANEL_ON_DEMAND(OpenGl32, glShadeModel, 4)
GLPANEL_ON_DEMAND(OpenGl32, glViewport, 16)
GLPANEL_ON_DEMAND(OpenGl32, wglCreateContext, 4)
GLPANEL_ON_DEMAND(OpenGl32, wglDeleteContext, 4)
GLPANEL_ON_DEMAND(OpenGl32, wglGetCurrentContext, 0)
GLPANEL_ON_DEMAND(OpenGl32, wglGetCurrentDC, 0)
GLPANEL_ON_DEMAND(OpenGl32, wglGetProcAddress, 4)
GLPANEL_ON_DEMAND(OpenGl32, wglMakeCurrent, 8)

// glu.h declares it without dllimport, so callers call it by its own name:
// that is the name defined here.
void APIENTRY gluPerspective(GLdouble fieldOfView, GLdouble aspect, GLdouble nearPlane, GLdouble farPlane)
{
    static const auto perspective
        = reinterpret_cast<decltype(&gluPerspective)>(reinterpret_cast<void*>(OnDemandProcedure(Glu32, "gluPerspective")));
    if (perspective)
        perspective(fieldOfView, aspect, nearPlane, farPlane);
}
