// The Win32 vocabulary as portability headers outside Windows spell it:
// the truth values and BOOL as macros, the integer types as typedefs, and
// the pixel-format flags as wingdi.h writes them.
#pragma once

#define BOOL int
#define TRUE 1
#define FALSE 0
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned long DWORD;
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
