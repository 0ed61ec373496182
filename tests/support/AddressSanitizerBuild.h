// Defines GLPANEL_ADDRESS_SANITIZER in builds with AddressSanitizer, which
// GCC and clang announce differently.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLPANEL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(GLPANEL_ADDRESS_SANITIZER)
#define GLPANEL_ADDRESS_SANITIZER 1
#endif
