// X keysyms and modifier masks in the platform's virtual-key terms.
#include "X11Internal.h"

#include "Events.h"

#include <X11/keysym.h>

std::uint16_t X11VirtualKeyOf(KeySym keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<std::uint16_t>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<std::uint16_t>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<std::uint16_t>('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return static_cast<std::uint16_t>(VK_F1 + (keysym - XK_F1));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<std::uint16_t>(0x60 + (keysym - XK_KP_0)); // VK_NUMPAD0 ...
    switch (keysym) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R: return VK_MENU;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Prior: return 33;
    case XK_Next: return 34;
    case XK_End: return 35;
    case XK_Home: return 36;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    case XK_Insert: return 45;
    case XK_Delete: return 46;
    default: return 0;
    }
}

std::uint8_t X11ShiftStateOf(unsigned int state)
{
    struct TFlagOf {
        unsigned int Mask;
        TShiftFlag Flag;
    };
    static constexpr TFlagOf Flags[] = {
        { ShiftMask, TShiftFlag::Shift }, { Mod1Mask, TShiftFlag::Alt }, { ControlMask, TShiftFlag::Ctrl },
        { Button1Mask, TShiftFlag::Left }, { Button3Mask, TShiftFlag::Right }, { Button2Mask, TShiftFlag::Middle },
    };
    std::uint8_t shift = 0;
    for (const TFlagOf& f : Flags)
        if (state & f.Mask)
            shift |= static_cast<std::uint8_t>(f.Flag);
    return shift;
}
