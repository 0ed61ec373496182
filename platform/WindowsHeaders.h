// <windows.h> as this project includes it on Windows: without the min and
// max macros, which would break every std::min and std::max after it (see
// WinApi.h for how our names and the rest of windows.h's live together).
#pragma once

#ifndef _WIN32
#error "WindowsHeaders.h is for the Windows build only"
#endif

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
