// Keys: the compositor's keymap read with xkbcommon, each key turned into
// its virtual-key code through the keysym table X11 uses too, heard by the
// top-level window of the surface with the keyboard focus (a click gives it
// to a child's subsurface). Wayland leaves repeat to the client: a key held
// down is sent again at the compositor's rate after its delay, from the
// loop's own timer (MillisecondsToNextTimer, RunDueTimers), with no thread.
#include "WaylandInput.h"

#include "WaylandWindowSystem.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// Evdev's key numbers are xkbcommon's keycodes less 8, X's old offset.
constexpr std::uint32_t EvdevToXkbKeycode = 8;
}

struct TWaylandKeyboardEvents {
    static TWaylandInput& Input(void* data) { return *static_cast<TWaylandInput*>(data); }

    static void Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size)
    {
        Input(data).KeymapReceived(format, fd, size);
    }
    static void Enter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*)
    {
        Input(data).KeyboardEntered(surface);
    }
    static void Leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) { Input(data).KeyboardLeft(); }
    static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state)
    {
        Input(data).KeyChanged(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
        std::uint32_t locked, std::uint32_t group)
    {
        Input(data).ModifiersChanged(depressed, latched, locked, group);
    }
    static void RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay)
    {
        Input(data).RepeatInfo(rate, delay);
    }
    static constexpr wl_keyboard_listener Listener = { Keymap, Enter, Leave, Key, Modifiers, RepeatInfo };
};

void TWaylandInput::StartKeyboard()
{
    if (FKeyboard)
        return;
    FXkbContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    FKeyboard = wl_seat_get_keyboard(FSeat);
    wl_keyboard_add_listener(FKeyboard, &TWaylandKeyboardEvents::Listener, this);
}

void TWaylandInput::StopKeyboard()
{
    if (FKeyboard) {
        if (FSeatVersion >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(FKeyboard);
        else
            wl_keyboard_destroy(FKeyboard);
    }
    FKeyboard = nullptr;
    FKeyboardWindow = nullptr;
    StopRepeat();
    xkb_state_unref(FKeyState);
    xkb_keymap_unref(FKeymap);
    xkb_context_unref(FXkbContext);
    FKeyState = nullptr;
    FKeymap = nullptr;
    FXkbContext = nullptr;
    FModifiers = 0;
}

void TWaylandInput::KeymapReceived(std::uint32_t format, int fd, std::uint32_t size)
{
    xkb_keymap* keymap = nullptr;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && FXkbContext && size > 0) {
        // Private: from version 7 of the seat the compositor may share a read-only map.
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The text ends with its NUL, which the size counts.
            const char* keymapText = static_cast<const char*>(text);
            keymap = xkb_keymap_new_from_buffer(FXkbContext, keymapText, strnlen(keymapText, size),
                XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
    }
    close(fd);
    // A keymap that cannot be read leaves keys unreported rather than misread.
    xkb_state_unref(FKeyState);
    xkb_keymap_unref(FKeymap);
    FKeymap = keymap;
    FKeyState = keymap ? xkb_state_new(keymap) : nullptr;
    FModifiers = 0;
    StopRepeat();
}

void TWaylandInput::KeyboardEntered(wl_surface* surface)
{
    FKeyboardWindow = surface ? FSystem.WindowOfSurface(surface) : nullptr;
}

void TWaylandInput::KeyboardLeft()
{
    FKeyboardWindow = nullptr;
    // The modifiers are told again at the next enter.
    FModifiers = 0;
    StopRepeat();
}

TKeysym TWaylandInput::KeysymOf(std::uint32_t keycode) const
{
    // The unshifted symbol of the key's layout, so Shift+7 is still the 7
    // key; on the keypad the state's own symbol, Num Lock giving the digits
    // and Shift undoing it, as on X11.
    xkb_layout_index_t layout = xkb_state_key_get_layout(FKeyState, keycode);
    const xkb_keysym_t* symbols = nullptr;
    int count = xkb_keymap_key_get_syms_by_level(FKeymap, keycode, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &symbols);
    TKeysym keysym = count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
    if (IsKeypadKeysym(keysym)) {
        TKeysym locked = xkb_state_key_get_one_sym(FKeyState, keycode);
        if (IsKeypadKeysym(locked))
            keysym = locked;
    }
    return keysym;
}

void TWaylandInput::KeyChanged(std::uint32_t key, bool pressed)
{
    if (!FKeyState)
        return;
    std::uint32_t keycode = key + EvdevToXkbKeycode;
    TVirtualKey virtualKey = VirtualKeyOfKeysym(KeysymOf(keycode));
    if (pressed && FRepeatRate > 0 && xkb_keymap_key_repeats(FKeymap, keycode) && virtualKey != 0) {
        FRepeatKeycode = keycode;
        FRepeatKey = virtualKey;
        FNextRepeat = TClock::now() + std::chrono::milliseconds(FRepeatDelayMs);
    } else if (!pressed && keycode == FRepeatKeycode) {
        StopRepeat();
    }
    if (virtualKey != 0)
        QueueKey(virtualKey, pressed);
}

void TWaylandInput::ModifiersChanged(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group)
{
    if (!FKeyState)
        return;
    xkb_state_update_mask(FKeyState, depressed, latched, locked, 0, 0, group);
    struct TFlagOf {
        const char* Modifier;
        TShiftFlag Flag;
    };
    static constexpr TFlagOf Flags[] = {
        { XKB_MOD_NAME_SHIFT, TShiftFlag::Shift },
        { XKB_MOD_NAME_ALT, TShiftFlag::Alt },
        { XKB_MOD_NAME_CTRL, TShiftFlag::Ctrl },
    };
    FModifiers = 0;
    for (const TFlagOf& f : Flags)
        if (xkb_state_mod_name_is_active(FKeyState, f.Modifier, XKB_STATE_MODS_EFFECTIVE) > 0)
            FModifiers |= static_cast<TShiftState>(f.Flag);
}

void TWaylandInput::RepeatInfo(std::int32_t rate, std::int32_t delay)
{
    FRepeatRate = rate > 0 ? rate : 0;
    FRepeatDelayMs = delay > 0 ? delay : 0;
    if (FRepeatRate == 0)
        StopRepeat();
}

void TWaylandInput::QueueKey(TVirtualKey key, bool down)
{
    TWaylandWindow* topLevel = FSystem.TopLevelOf(FKeyboardWindow);
    if (!topLevel)
        return;
    TShiftState shift = ShiftState();
    // A move after the key is not merged into one before it.
    FWaitingMove.reset();
    FSystem.QueueEvent(topLevel, [key, down, shift](IWindowEventSink& sink) {
        if (down)
            sink.WindowKeyDown(key, shift);
        else
            sink.WindowKeyUp(key, shift);
    });
}

int TWaylandInput::MillisecondsToNextTimer() const
{
    if (FRepeatKeycode == 0)
        return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(FNextRepeat - TClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

void TWaylandInput::RunDueTimers()
{
    if (FRepeatKeycode == 0)
        return;
    TClock::time_point now = TClock::now();
    if (now < FNextRepeat)
        return;
    // Win32's repeat: the key goes down again, with no release between.
    QueueKey(FRepeatKey, true);
    auto interval = std::chrono::microseconds(1000000 / FRepeatRate);
    FNextRepeat += interval;
    // A loop that was busy for a while gets one repeat, not a burst.
    if (FNextRepeat < now)
        FNextRepeat = now + interval;
}
