// The keysym table both Linux backends read keys through (X11's keysyms and
// xkbcommon's are one numbering): every key of the table, named here as
// X11's keysym.h names it (xkbcommon's XKB_KEY_ names are the same
// numbers), gives its virtual-key code, and a symbol without a key of its
// own gives none.
#include "KeysymVirtualKeys.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

namespace {
// One row: the keysym put in, the virtual-key code expected out, and a name used only in the
// failure message. A Key of 0 stands for a keysym without a key of its own.
struct TKeyCase {
    const char* Name;
    TKeysym Sym;
    TVirtualKey Key;
};
// Letters of either case give the capital's code, and F5 is checked as VK_F1 + 4, since the
// function keys run on without gaps. Left and right Shift, Control and Alt share one code, while
// the two Super keys keep theirs apart. Keypad digits have their own codes, but the keypad's
// navigation keysyms give the same codes as the main keys, and KP_Begin gives VK_CLEAR.
const TKeyCase KeyCases[] = {
    { "a", XK_a, 'A' },
    { "z", XK_z, 'Z' },
    { "A", XK_A, 'A' },
    { "W", XK_W, 'W' },
    { "0", XK_0, '0' },
    { "7", XK_7, '7' },
    { "F1", XK_F1, VK_F1 },
    { "F5", XK_F5, VK_F1 + 4 },
    { "F24", XK_F24, VK_F24 },
    { "KP_0", XK_KP_0, VK_NUMPAD0 },
    { "KP_9", XK_KP_9, VK_NUMPAD9 },
    { "BackSpace", XK_BackSpace, VK_BACK },
    { "Tab", XK_Tab, VK_TAB },
    { "ISO_Left_Tab", XK_ISO_Left_Tab, VK_TAB },
    { "Return", XK_Return, VK_RETURN },
    { "KP_Enter", XK_KP_Enter, VK_RETURN },
    { "Shift_L", XK_Shift_L, VK_SHIFT },
    { "Shift_R", XK_Shift_R, VK_SHIFT },
    { "Control_L", XK_Control_L, VK_CONTROL },
    { "Control_R", XK_Control_R, VK_CONTROL },
    { "Alt_L", XK_Alt_L, VK_MENU },
    { "Alt_R", XK_Alt_R, VK_MENU },
    { "Escape", XK_Escape, VK_ESCAPE },
    { "space", XK_space, VK_SPACE },
    { "Pause", XK_Pause, VK_PAUSE },
    { "Caps_Lock", XK_Caps_Lock, VK_CAPITAL },
    { "Prior", XK_Prior, VK_PRIOR },
    { "KP_Prior", XK_KP_Prior, VK_PRIOR },
    { "Next", XK_Next, VK_NEXT },
    { "KP_Next", XK_KP_Next, VK_NEXT },
    { "End", XK_End, VK_END },
    { "KP_End", XK_KP_End, VK_END },
    { "Home", XK_Home, VK_HOME },
    { "KP_Home", XK_KP_Home, VK_HOME },
    { "Left", XK_Left, VK_LEFT },
    { "KP_Left", XK_KP_Left, VK_LEFT },
    { "Up", XK_Up, VK_UP },
    { "KP_Up", XK_KP_Up, VK_UP },
    { "Right", XK_Right, VK_RIGHT },
    { "KP_Right", XK_KP_Right, VK_RIGHT },
    { "Down", XK_Down, VK_DOWN },
    { "KP_Down", XK_KP_Down, VK_DOWN },
    { "KP_Begin", XK_KP_Begin, VK_CLEAR },
    { "Print", XK_Print, VK_SNAPSHOT },
    { "Insert", XK_Insert, VK_INSERT },
    { "KP_Insert", XK_KP_Insert, VK_INSERT },
    { "Delete", XK_Delete, VK_DELETE },
    { "KP_Delete", XK_KP_Delete, VK_DELETE },
    { "Super_L", XK_Super_L, VK_LWIN },
    { "Super_R", XK_Super_R, VK_RWIN },
    { "Menu", XK_Menu, VK_APPS },
    { "KP_Multiply", XK_KP_Multiply, VK_MULTIPLY },
    { "KP_Add", XK_KP_Add, VK_ADD },
    { "KP_Separator", XK_KP_Separator, VK_SEPARATOR },
    { "KP_Subtract", XK_KP_Subtract, VK_SUBTRACT },
    { "KP_Decimal", XK_KP_Decimal, VK_DECIMAL },
    { "KP_Divide", XK_KP_Divide, VK_DIVIDE },
    { "Num_Lock", XK_Num_Lock, VK_NUMLOCK },
    { "Scroll_Lock", XK_Scroll_Lock, VK_SCROLL },
    { "semicolon", XK_semicolon, VK_OEM_1 },
    { "equal", XK_equal, VK_OEM_PLUS },
    { "comma", XK_comma, VK_OEM_COMMA },
    { "minus", XK_minus, VK_OEM_MINUS },
    { "period", XK_period, VK_OEM_PERIOD },
    { "slash", XK_slash, VK_OEM_2 },
    { "grave", XK_grave, VK_OEM_3 },
    { "bracketleft", XK_bracketleft, VK_OEM_4 },
    { "backslash", XK_backslash, VK_OEM_5 },
    { "bracketright", XK_bracketright, VK_OEM_6 },
    { "apostrophe", XK_apostrophe, VK_OEM_7 },
    // Symbols without a key code of their own.
    { "ampersand", XK_ampersand, 0 },
    { "F25", XK_F25, 0 },
    { "KP_Equal", XK_KP_Equal, 0 },
    { "adiaeresis", XK_adiaeresis, 0 },
    { "NoSymbol", 0, 0 },
    { "VoidSymbol", XK_VoidSymbol, 0 },
};

TEST(KeysymVirtualKeys, EachKeysymGivesTheCodeOfItsKey)
{
    // A failed row does not end the loop, so one run reports each row that is wrong, by its name.
    for (const TKeyCase& c : KeyCases)
        EXPECT_EQ(VirtualKeyOfKeysym(c.Sym), c.Key) << c.Name;
}

TEST(KeysymVirtualKeys, TheKeypadIsKpSpaceToKpEqual)
{
    // Both ends of the range belong to it. KP_Equal counts as a keypad key here although it has no
    // virtual-key code in the table above, so the two functions answer independently.
    for (TKeysym sym : { XK_KP_Space, XK_KP_Enter, XK_KP_Home, XK_KP_0, XK_KP_9, XK_KP_Equal })
        EXPECT_TRUE(IsKeypadKeysym(sym)) << std::hex << sym;
    // Num_Lock is 0xFF7F, one below KP_Space at 0xFF80, and F1 is 0xFFBE, one above KP_Equal at
    // 0xFFBD, so these two catch a bound that is off by one. Home, 0 and Return are the main
    // keyboard's twins of keypad keys, which must not be taken for them.
    for (TKeysym sym : { XK_Home, XK_Num_Lock, XK_0, XK_F1, XK_Return })
        EXPECT_FALSE(IsKeypadKeysym(sym)) << std::hex << sym;
}
}
