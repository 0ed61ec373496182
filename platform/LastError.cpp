// The thread's last error code of the Win32-shaped calls, whichever
// backend made them (under _WIN32 the system keeps it).
#ifndef _WIN32

#include "WinApi.h"

namespace {
thread_local std::uint32_t LastError = 0;
}

std::uint32_t GetLastError() { return LastError; }

void SetLastError(std::uint32_t error) { LastError = error; }

#endif
