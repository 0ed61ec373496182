// A host that includes our headers first, then glib, Xlib, Xmd.h, GLX and GLFW.
#include "AllPublicHeaders.h"

#include <glib.h>
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/Xutil.h>
#include <GL/glx.h>
#include <GLFW/glfw3.h>

#include "NameFactsBody.h"

TNameFacts NamesWithOurHeadersFirst()
{
    gboolean glibFlag = TRUE;
    BOOL xmdFlag = 1;
    static_assert(sizeof xmdFlag == 1, "Xmd.h's BOOL is its own");
    return glibFlag ? CollectNameFacts(TRUE, FALSE) : TNameFacts {};
}
