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
    if (keysym >= XK_F1 && keysym <= XK_F24)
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
    case XK_Pause: return 0x13;
    case XK_Caps_Lock: return 0x14;
    case XK_Prior:
    case XK_KP_Prior: return 33;
    case XK_Next:
    case XK_KP_Next: return 34;
    case XK_End:
    case XK_KP_End: return 35;
    case XK_Home:
    case XK_KP_Home: return 36;
    case XK_Left:
    case XK_KP_Left: return VK_LEFT;
    case XK_Up:
    case XK_KP_Up: return VK_UP;
    case XK_Right:
    case XK_KP_Right: return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down: return VK_DOWN;
    case XK_KP_Begin: return 0x0C; // VK_CLEAR: the keypad's middle key without Num Lock
    case XK_Print: return 0x2C;
    case XK_Insert:
    case XK_KP_Insert: return 45;
    case XK_Delete:
    case XK_KP_Delete: return 46;
    case XK_Super_L: return 0x5B;
    case XK_Super_R: return 0x5C;
    case XK_Menu: return 0x5D;
    case XK_KP_Multiply: return 0x6A;
    case XK_KP_Add: return 0x6B;
    case XK_KP_Separator: return 0x6C;
    case XK_KP_Subtract: return 0x6D;
    case XK_KP_Decimal: return 0x6E;
    case XK_KP_Divide: return 0x6F;
    case XK_Num_Lock: return 0x90;
    case XK_Scroll_Lock: return 0x91;
    // The punctuation keys of a US layout, by their unshifted symbol.
    case XK_semicolon: return 0xBA;
    case XK_equal: return 0xBB;
    case XK_comma: return 0xBC;
    case XK_minus: return 0xBD;
    case XK_period: return 0xBE;
    case XK_slash: return 0xBF;
    case XK_grave: return 0xC0;
    case XK_bracketleft: return 0xDB;
    case XK_backslash: return 0xDC;
    case XK_bracketright: return 0xDD;
    case XK_apostrophe: return 0xDE;
    default: return 0;
    }
}

KeySym X11KeysymOf(XKeyEvent& event, unsigned int numLockMask)
{
    // The unshifted symbol, so Shift+7 is still the 7 key; on the keypad Num
    // Lock picks the digits, and Shift undoes it, as Xlib's own lookup does.
    KeySym keysym = XLookupKeysym(&event, 0);
    if (IsKeypadKey(keysym) && numLockMask && (event.state & numLockMask) && !(event.state & ShiftMask)) {
        KeySym locked = XLookupKeysym(&event, 1);
        if (IsKeypadKey(locked))
            keysym = locked;
    }
    return keysym;
}

unsigned int X11NumLockMaskOf(Display* display)
{
    unsigned int mask = 0;
    KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return 0;
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier)
        for (int i = 0; i < map->max_keypermod; ++i)
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask |= 1u << modifier;
    XFreeModifiermap(map);
    return mask;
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
