// A host that includes glib, Xlib (with Xmd.h's BYTE and BOOL), GLX and GLFW
// before any of our headers.
#include <glib.h>
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/Xutil.h>
#include <GL/glx.h>
#include <GLFW/glfw3.h>

#include "AllPublicHeaders.h"
#include "NameFactsBody.h"

TNameFacts NamesWithHostHeadersFirst()
{
    BOOL xmdFlag = 1;
    BYTE xmdByte = 0;
    static_assert(sizeof xmdFlag == 1 && sizeof xmdByte == 1, "Xmd.h's BOOL and BYTE are its own");
    Bool xlibFlag = True;
    return xlibFlag == True ? CollectNameFacts(TRUE, FALSE) : TNameFacts {};
}
