// Checked with a Windows cross compiler only (no object is kept): our headers
// beside the real <windows.h>, included before or after them.
#ifdef GLPANEL_WINDOWS_HEADERS_FIRST
#include <windows.h>
#endif

#include "AllPublicHeaders.h"

#include <windows.h>

#include "NameFactsBody.h"

#include <type_traits>

static_assert(std::is_same_v<decltype(wglCreateContext(nullptr)), HGLRC>, "WGL is the system's");
static_assert(std::is_same_v<decltype(SwapBuffers(nullptr)), BOOL>, "GDI is the system's");

TNameFacts NamesBesideWindowsHeaders(const TClassInfo& hostClass, const WNDCLASS& windowClass)
{
    // Either spelling of RegisterClass reaches the right registry.
    RegisterClass(hostClass);
    RegisterClass(&windowClass);
    TFontCharset charset = DEFAULT_CHARSET;
    int escape = VK_ESCAPE;
    return charset == 1 && escape == 27 ? CollectNameFacts(TRUE, FALSE) : TNameFacts {};
}
