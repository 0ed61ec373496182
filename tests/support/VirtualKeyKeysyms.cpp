/*
 * Maps a virtual-key code to an X11 keysym by its offset within the letter, digit or F-key range:
 * 'C' gives XK_a + 2, lowercase XK_c.
 */
#include "VirtualKeyKeysyms.h"

#include <X11/keysym.h>

unsigned long KeysymOfVirtualKey(TVirtualKey key)
{
    if (key >= 'A' && key <= 'Z')
        return XK_a + (key - 'A');
    if (key >= '0' && key <= '9')
        return XK_0 + (key - '0');
    if (key >= VK_F1 && key <= VK_F1 + 11)
        return XK_F1 + (key - VK_F1);
    switch (key) {
    case VK_RETURN:
        return XK_Return;
    case VK_ESCAPE:
        return XK_Escape;
    case VK_SPACE:
        return XK_space;
    default:
        return XK_VoidSymbol;
    }
}
