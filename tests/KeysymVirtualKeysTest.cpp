// The keysym table both Linux backends read keys through (X11's keysyms and
// xkbcommon's are one numbering): every key of the table, named here as
// xkbcommon names it, gives its virtual-key code, and a symbol without a
// key of its own gives none.
#include "KeysymVirtualKeys.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <string>

namespace {
struct TKeyCase {
    const char* Name;
    TKeysym Sym;
    TVirtualKey Key;
};
const TKeyCase KeyCases[] = {
    { "a", XKB_KEY_a, 'A' },
    { "z", XKB_KEY_z, 'Z' },
    { "A", XKB_KEY_A, 'A' },
    { "W", XKB_KEY_W, 'W' },
    { "0", XKB_KEY_0, '0' },
    { "7", XKB_KEY_7, '7' },
    { "F1", XKB_KEY_F1, VK_F1 },
    { "F5", XKB_KEY_F5, VK_F1 + 4 },
    { "F24", XKB_KEY_F24, VK_F24 },
    { "KP_0", XKB_KEY_KP_0, VK_NUMPAD0 },
    { "KP_9", XKB_KEY_KP_9, VK_NUMPAD9 },
    { "BackSpace", XKB_KEY_BackSpace, VK_BACK },
    { "Tab", XKB_KEY_Tab, VK_TAB },
    { "ISO_Left_Tab", XKB_KEY_ISO_Left_Tab, VK_TAB },
    { "Return", XKB_KEY_Return, VK_RETURN },
    { "KP_Enter", XKB_KEY_KP_Enter, VK_RETURN },
    { "Shift_L", XKB_KEY_Shift_L, VK_SHIFT },
    { "Shift_R", XKB_KEY_Shift_R, VK_SHIFT },
    { "Control_L", XKB_KEY_Control_L, VK_CONTROL },
    { "Control_R", XKB_KEY_Control_R, VK_CONTROL },
    { "Alt_L", XKB_KEY_Alt_L, VK_MENU },
    { "Alt_R", XKB_KEY_Alt_R, VK_MENU },
    { "Escape", XKB_KEY_Escape, VK_ESCAPE },
    { "space", XKB_KEY_space, VK_SPACE },
    { "Pause", XKB_KEY_Pause, VK_PAUSE },
    { "Caps_Lock", XKB_KEY_Caps_Lock, VK_CAPITAL },
    { "Prior", XKB_KEY_Prior, VK_PRIOR },
    { "KP_Prior", XKB_KEY_KP_Prior, VK_PRIOR },
    { "Next", XKB_KEY_Next, VK_NEXT },
    { "KP_Next", XKB_KEY_KP_Next, VK_NEXT },
    { "End", XKB_KEY_End, VK_END },
    { "KP_End", XKB_KEY_KP_End, VK_END },
    { "Home", XKB_KEY_Home, VK_HOME },
    { "KP_Home", XKB_KEY_KP_Home, VK_HOME },
    { "Left", XKB_KEY_Left, VK_LEFT },
    { "KP_Left", XKB_KEY_KP_Left, VK_LEFT },
    { "Up", XKB_KEY_Up, VK_UP },
    { "KP_Up", XKB_KEY_KP_Up, VK_UP },
    { "Right", XKB_KEY_Right, VK_RIGHT },
    { "KP_Right", XKB_KEY_KP_Right, VK_RIGHT },
    { "Down", XKB_KEY_Down, VK_DOWN },
    { "KP_Down", XKB_KEY_KP_Down, VK_DOWN },
    { "KP_Begin", XKB_KEY_KP_Begin, VK_CLEAR },
    { "Print", XKB_KEY_Print, VK_SNAPSHOT },
    { "Insert", XKB_KEY_Insert, VK_INSERT },
    { "KP_Insert", XKB_KEY_KP_Insert, VK_INSERT },
    { "Delete", XKB_KEY_Delete, VK_DELETE },
    { "KP_Delete", XKB_KEY_KP_Delete, VK_DELETE },
    { "Super_L", XKB_KEY_Super_L, VK_LWIN },
    { "Super_R", XKB_KEY_Super_R, VK_RWIN },
    { "Menu", XKB_KEY_Menu, VK_APPS },
    { "KP_Multiply", XKB_KEY_KP_Multiply, VK_MULTIPLY },
    { "KP_Add", XKB_KEY_KP_Add, VK_ADD },
    { "KP_Separator", XKB_KEY_KP_Separator, VK_SEPARATOR },
    { "KP_Subtract", XKB_KEY_KP_Subtract, VK_SUBTRACT },
    { "KP_Decimal", XKB_KEY_KP_Decimal, VK_DECIMAL },
    { "KP_Divide", XKB_KEY_KP_Divide, VK_DIVIDE },
    { "Num_Lock", XKB_KEY_Num_Lock, VK_NUMLOCK },
    { "Scroll_Lock", XKB_KEY_Scroll_Lock, VK_SCROLL },
    { "semicolon", XKB_KEY_semicolon, VK_OEM_1 },
    { "equal", XKB_KEY_equal, VK_OEM_PLUS },
    { "comma", XKB_KEY_comma, VK_OEM_COMMA },
    { "minus", XKB_KEY_minus, VK_OEM_MINUS },
    { "period", XKB_KEY_period, VK_OEM_PERIOD },
    { "slash", XKB_KEY_slash, VK_OEM_2 },
    { "grave", XKB_KEY_grave, VK_OEM_3 },
    { "bracketleft", XKB_KEY_bracketleft, VK_OEM_4 },
    { "backslash", XKB_KEY_backslash, VK_OEM_5 },
    { "bracketright", XKB_KEY_bracketright, VK_OEM_6 },
    { "apostrophe", XKB_KEY_apostrophe, VK_OEM_7 },
    // Symbols without a key code of their own.
    { "ampersand", XKB_KEY_ampersand, 0 },
    { "F25", XKB_KEY_F25, 0 },
    { "KP_Equal", XKB_KEY_KP_Equal, 0 },
    { "adiaeresis", XKB_KEY_adiaeresis, 0 },
    { "NoSymbol", XKB_KEY_NoSymbol, 0 },
    { "VoidSymbol", XKB_KEY_VoidSymbol, 0 },
};

TEST(KeysymVirtualKeys, EachKeysymGivesTheCodeOfItsKey)
{
    for (const TKeyCase& c : KeyCases)
        EXPECT_EQ(VirtualKeyOfKeysym(c.Sym), c.Key) << c.Name;
}

TEST(KeysymVirtualKeys, TheKeypadIsKpSpaceToKpEqual)
{
    for (TKeysym sym : { XKB_KEY_KP_Space, XKB_KEY_KP_Enter, XKB_KEY_KP_Home, XKB_KEY_KP_0, XKB_KEY_KP_9, XKB_KEY_KP_Equal })
        EXPECT_TRUE(IsKeypadKeysym(sym)) << std::hex << sym;
    for (TKeysym sym : { XKB_KEY_Home, XKB_KEY_Num_Lock, XKB_KEY_0, XKB_KEY_F1, XKB_KEY_Return })
        EXPECT_FALSE(IsKeypadKeysym(sym)) << std::hex << sym;
}
}
