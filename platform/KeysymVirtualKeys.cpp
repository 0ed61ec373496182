/*
 * Turns an X11 or xkbcommon keysym into a virtual-key code by looking it up in two constant
 * tables. VirtualKeyOfKeysym tries the contiguous ranges in Runs first, then the single pairs in
 * Singles, and gives 0 when neither holds the symbol. No keysym in Singles lies inside a run and
 * none is listed twice, so the order of the entries does not change a result. IsKeypadKeysym is a
 * separate range test that uses neither table.
 */
#include "KeysymVirtualKeys.h"

namespace {
// The keysym numbers used below, as X11's keysymdef.h and xkbcommon's
// keysyms header give them.
namespace Keysym {
constexpr TKeysym Space = 0x0020;
constexpr TKeysym Apostrophe = 0x0027;
constexpr TKeysym Comma = 0x002c;
constexpr TKeysym Minus = 0x002d;
constexpr TKeysym Period = 0x002e;
constexpr TKeysym Slash = 0x002f;
constexpr TKeysym Digit0 = 0x0030;
constexpr TKeysym Digit9 = 0x0039;
constexpr TKeysym Semicolon = 0x003b;
constexpr TKeysym Equal = 0x003d;
constexpr TKeysym UpperA = 0x0041;
constexpr TKeysym UpperZ = 0x005a;
constexpr TKeysym BracketLeft = 0x005b;
constexpr TKeysym Backslash = 0x005c;
constexpr TKeysym BracketRight = 0x005d;
constexpr TKeysym Grave = 0x0060;
constexpr TKeysym LowerA = 0x0061;
constexpr TKeysym LowerZ = 0x007a;
// With Shift held, the Tab key commonly gives this symbol instead of Tab, so both need an entry in
// Singles for Shift+Tab to come out as VK_TAB.
constexpr TKeysym IsoLeftTab = 0xfe20;
constexpr TKeysym BackSpace = 0xff08;
constexpr TKeysym Tab = 0xff09;
constexpr TKeysym Return = 0xff0d;
constexpr TKeysym Pause = 0xff13;
constexpr TKeysym ScrollLock = 0xff14;
constexpr TKeysym Escape = 0xff1b;
constexpr TKeysym Home = 0xff50;
constexpr TKeysym Left = 0xff51;
constexpr TKeysym Up = 0xff52;
constexpr TKeysym Right = 0xff53;
constexpr TKeysym Down = 0xff54;
constexpr TKeysym Prior = 0xff55;
constexpr TKeysym Next = 0xff56;
constexpr TKeysym End = 0xff57;
constexpr TKeysym Print = 0xff61;
constexpr TKeysym Insert = 0xff63;
constexpr TKeysym Menu = 0xff67;
constexpr TKeysym NumLock = 0xff7f;
// The lower bound of IsKeypadKeysym, as KpEqual is the upper one; neither is in a table, so both
// convert to 0.
constexpr TKeysym KpSpace = 0xff80;
constexpr TKeysym KpEnter = 0xff8d;
// From here to KpDelete are the symbols the keypad's digit and decimal keys give with Num Lock
// off; with it on they give Kp0 to Kp9 and KpDecimal.
constexpr TKeysym KpHome = 0xff95;
constexpr TKeysym KpLeft = 0xff96;
constexpr TKeysym KpUp = 0xff97;
constexpr TKeysym KpRight = 0xff98;
constexpr TKeysym KpDown = 0xff99;
constexpr TKeysym KpPrior = 0xff9a;
constexpr TKeysym KpNext = 0xff9b;
constexpr TKeysym KpEnd = 0xff9c;
constexpr TKeysym KpBegin = 0xff9d;
constexpr TKeysym KpInsert = 0xff9e;
constexpr TKeysym KpDelete = 0xff9f;
constexpr TKeysym KpMultiply = 0xffaa;
constexpr TKeysym KpAdd = 0xffab;
constexpr TKeysym KpSeparator = 0xffac;
constexpr TKeysym KpSubtract = 0xffad;
constexpr TKeysym KpDecimal = 0xffae;
constexpr TKeysym KpDivide = 0xffaf;
constexpr TKeysym Kp0 = 0xffb0;
constexpr TKeysym Kp9 = 0xffb9;
constexpr TKeysym KpEqual = 0xffbd;
constexpr TKeysym F1 = 0xffbe;
constexpr TKeysym F24 = 0xffd5;
constexpr TKeysym ShiftL = 0xffe1;
constexpr TKeysym ShiftR = 0xffe2;
constexpr TKeysym ControlL = 0xffe3;
constexpr TKeysym ControlR = 0xffe4;
constexpr TKeysym CapsLock = 0xffe5;
constexpr TKeysym AltL = 0xffe9;
constexpr TKeysym AltR = 0xffea;
constexpr TKeysym SuperL = 0xffeb;
constexpr TKeysym SuperR = 0xffec;
constexpr TKeysym Delete = 0xffff;
}

// Runs of keysyms that map onto a run of codes in the same order.
struct TKeysymRun {
    TKeysym First;
    // Inclusive: the letters, 0x61 to 0x7a, make 26 keys.
    TKeysym Last;
    TVirtualKey FirstKey;
};
// An entry belongs here only if both numberings are contiguous over the whole run: F1 to F24 are
// 0xffbe to 0xffd5, 24 values, as VK_F1 to VK_F24 are.
constexpr TKeysymRun Runs[] = {
    { Keysym::LowerA, Keysym::LowerZ, 'A' },
    { Keysym::UpperA, Keysym::UpperZ, 'A' },
    { Keysym::Digit0, Keysym::Digit9, '0' },
    { Keysym::F1, Keysym::F24, VK_F1 },
    { Keysym::Kp0, Keysym::Kp9, VK_NUMPAD0 },
};

struct TKeysymKey {
    TKeysym Sym;
    TVirtualKey Key;
};
// Several keysyms may share one code: left and right Shift, Control and Alt lose their side, and
// the keypad's navigation symbols become the same codes as the dedicated keys. A caller that must
// tell those apart has to test the keysym itself, for instance with IsKeypadKeysym.
constexpr TKeysymKey Singles[] = {
    { Keysym::BackSpace, VK_BACK },
    { Keysym::Tab, VK_TAB },
    { Keysym::IsoLeftTab, VK_TAB },
    { Keysym::Return, VK_RETURN },
    { Keysym::KpEnter, VK_RETURN },
    { Keysym::ShiftL, VK_SHIFT },
    { Keysym::ShiftR, VK_SHIFT },
    { Keysym::ControlL, VK_CONTROL },
    { Keysym::ControlR, VK_CONTROL },
    { Keysym::AltL, VK_MENU },
    { Keysym::AltR, VK_MENU },
    { Keysym::Escape, VK_ESCAPE },
    { Keysym::Space, VK_SPACE },
    { Keysym::Pause, VK_PAUSE },
    { Keysym::CapsLock, VK_CAPITAL },
    { Keysym::Prior, VK_PRIOR },
    { Keysym::KpPrior, VK_PRIOR },
    { Keysym::Next, VK_NEXT },
    { Keysym::KpNext, VK_NEXT },
    { Keysym::End, VK_END },
    { Keysym::KpEnd, VK_END },
    { Keysym::Home, VK_HOME },
    { Keysym::KpHome, VK_HOME },
    { Keysym::Left, VK_LEFT },
    { Keysym::KpLeft, VK_LEFT },
    { Keysym::Up, VK_UP },
    { Keysym::KpUp, VK_UP },
    { Keysym::Right, VK_RIGHT },
    { Keysym::KpRight, VK_RIGHT },
    { Keysym::Down, VK_DOWN },
    { Keysym::KpDown, VK_DOWN },
    { Keysym::KpBegin, VK_CLEAR },
    { Keysym::Print, VK_SNAPSHOT },
    { Keysym::Insert, VK_INSERT },
    { Keysym::KpInsert, VK_INSERT },
    { Keysym::Delete, VK_DELETE },
    { Keysym::KpDelete, VK_DELETE },
    { Keysym::SuperL, VK_LWIN },
    { Keysym::SuperR, VK_RWIN },
    { Keysym::Menu, VK_APPS },
    { Keysym::KpMultiply, VK_MULTIPLY },
    { Keysym::KpAdd, VK_ADD },
    { Keysym::KpSeparator, VK_SEPARATOR },
    { Keysym::KpSubtract, VK_SUBTRACT },
    { Keysym::KpDecimal, VK_DECIMAL },
    { Keysym::KpDivide, VK_DIVIDE },
    { Keysym::NumLock, VK_NUMLOCK },
    { Keysym::ScrollLock, VK_SCROLL },
    // The punctuation keys of a US layout, by their unshifted symbol.
    { Keysym::Semicolon, VK_OEM_1 },
    { Keysym::Equal, VK_OEM_PLUS },
    { Keysym::Comma, VK_OEM_COMMA },
    { Keysym::Minus, VK_OEM_MINUS },
    { Keysym::Period, VK_OEM_PERIOD },
    { Keysym::Slash, VK_OEM_2 },
    { Keysym::Grave, VK_OEM_3 },
    { Keysym::BracketLeft, VK_OEM_4 },
    { Keysym::Backslash, VK_OEM_5 },
    { Keysym::BracketRight, VK_OEM_6 },
    { Keysym::Apostrophe, VK_OEM_7 },
};
}

TVirtualKey VirtualKeyOfKeysym(TKeysym keysym)
{
    // The offset into the run carries over to the code: 'c' is 0x63, 2 past LowerA, so it gives
    // 'A' + 2, which is 'C'. The range test comes first, so the unsigned subtraction cannot wrap.
    for (const TKeysymRun& run : Runs)
        if (keysym >= run.First && keysym <= run.Last)
            return static_cast<TVirtualKey>(run.FirstKey + (keysym - run.First));
    for (const TKeysymKey& single : Singles)
        if (single.Sym == keysym)
            return single.Key;
    // Shifted punctuation such as the colon (0x3a) ends here too, as Singles lists the unshifted
    // symbols.
    return 0;
}

// The neighbours on both sides stay out: NumLock is 0xff7f, just below KpSpace, and F1 is 0xffbe,
// just above KpEqual.
bool IsKeypadKeysym(TKeysym keysym) { return keysym >= Keysym::KpSpace && keysym <= Keysym::KpEqual; }
