#include "ProgramIcon.h"

// The window class carries the MAINICON resource (see the Win32 backend).
void UseProgramIcon() {}
