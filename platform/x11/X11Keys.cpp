// X keysyms and modifier masks in the platform's virtual-key terms.
#include "X11Internal.h"

#include "KeysymVirtualKeys.h"

#include <X11/keysym.h>

TVirtualKey X11VirtualKeyOf(KeySym keysym)
{
    // X keysyms are xkbcommon's numbers: the table is shared with the Wayland backend.
    return keysym > 0xFFFFFFFFul ? 0 : VirtualKeyOfKeysym(static_cast<TKeysym>(keysym));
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
