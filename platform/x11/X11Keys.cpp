// X keysyms and modifier masks in the platform's virtual-key terms.
#include "X11Internal.h"

#include <X11/keysym.h>

// Ranges are tried before the switch, and each relies on both the keysyms and the virtual-key
// codes running consecutively. Both letter cases give one code: XK_c and XK_C each become 'A' + 2,
// which is 'C'.
TVirtualKey X11VirtualKeyOf(KeySym keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<TVirtualKey>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<TVirtualKey>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<TVirtualKey>('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return static_cast<TVirtualKey>(VK_F1 + (keysym - XK_F1));
    // Keypad digits come from X11KeysymOf when Num Lock is in effect; otherwise the same keys
    // usually arrive as XK_KP_Home, XK_KP_Left and so on, and the switch gives them navigation
    // codes.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<TVirtualKey>(VK_NUMPAD0 + (keysym - XK_KP_0));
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
    case XK_Pause: return VK_PAUSE;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Prior:
    case XK_KP_Prior: return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next: return VK_NEXT;
    case XK_End:
    case XK_KP_End: return VK_END;
    case XK_Home:
    case XK_KP_Home: return VK_HOME;
    case XK_Left:
    case XK_KP_Left: return VK_LEFT;
    case XK_Up:
    case XK_KP_Up: return VK_UP;
    case XK_Right:
    case XK_KP_Right: return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down: return VK_DOWN;
    // The keypad's 5 key while Num Lock is off.
    case XK_KP_Begin: return VK_CLEAR;
    case XK_Print: return VK_SNAPSHOT;
    case XK_Insert:
    case XK_KP_Insert: return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete: return VK_DELETE;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Separator: return VK_SEPARATOR;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    // The punctuation keys of a US layout, by their unshifted symbol.
    case XK_semicolon: return VK_OEM_1;
    // Shift+= also arrives as XK_equal, because X11KeysymOf reads the unshifted column, so XK_plus
    // needs no case.
    case XK_equal: return VK_OEM_PLUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_minus: return VK_OEM_MINUS;
    case XK_period: return VK_OEM_PERIOD;
    case XK_slash: return VK_OEM_2;
    case XK_grave: return VK_OEM_3;
    case XK_bracketleft: return VK_OEM_4;
    case XK_backslash: return VK_OEM_5;
    case XK_bracketright: return VK_OEM_6;
    case XK_apostrophe: return VK_OEM_7;
    // DispatchKey drops the event on 0, so the window's sink never hears of such a key.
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
        // A key without a keypad symbol in the second column keeps its first one instead of
        // turning into NoSymbol.
        if (IsKeypadKey(locked))
            keysym = locked;
    }
    return keysym;
}

// Num Lock has no fixed modifier bit in X, so the server's modifier map is searched for its
// keycode. That costs a round trip, which is why DispatchKey keeps the result until a
// MappingNotify resets it.
unsigned int X11NumLockMaskOf(Display* display)
{
    unsigned int mask = 0;
    KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return 0;
    // The map is eight rows of max_keypermod keycodes, with 0 in unused slots; a keycode of 0 (no
    // Num Lock key) would match those, so the loop is skipped. With four keys per row, a match at
    // index 17 is row 4 and gives 1 << 4, which is Mod2Mask.
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier)
        for (int i = 0; i < map->max_keypermod; ++i)
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask |= 1u << modifier;
    XFreeModifiermap(map);
    return mask;
}

// X reports the state from just before the event, so the press of Shift itself does not yet carry
// the Shift flag, while its release still does.
TShiftState X11ShiftStateOf(unsigned int state)
{
    struct TFlagOf {
        unsigned int Mask;
        TShiftFlag Flag;
    };
    // X numbers the middle button 2 and the right one 3.
    static constexpr TFlagOf Flags[] = {
        { ShiftMask, TShiftFlag::Shift }, { Mod1Mask, TShiftFlag::Alt }, { ControlMask, TShiftFlag::Ctrl },
        { Button1Mask, TShiftFlag::Left }, { Button3Mask, TShiftFlag::Right }, { Button2Mask, TShiftFlag::Middle },
    };
    TShiftState shift = 0;
    // Bits without an entry, such as Caps Lock, are left out: ShiftMask | LockMask yields Shift
    // alone.
    for (const TFlagOf& f : Flags)
        if (state & f.Mask)
            shift |= static_cast<TShiftState>(f.Flag);
    return shift;
}
