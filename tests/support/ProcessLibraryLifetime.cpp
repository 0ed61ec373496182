// Sanitizer builds: shared libraries loaded at run time (the GL vendor
// library, Mesa's driver) stay loaded until the process ends. Unloaded
// earlier, they take their globals with them, and what those globals still
// held is reported as leaked by an unknown module, which no suppression can
// name. Kept loaded, memory they still reach is not reported, and a real leak
// names the library it comes from. Every test executable compiles this file
// itself, so its definition wins over the C library's and the sanitizer's.
#include "AddressSanitizerBuild.h"

#if defined(GLPANEL_ADDRESS_SANITIZER)
extern "C" int dlclose(void*) { return 0; }
#endif
