// The contract's input on Wayland, made as a user makes it: weston of the
// suite's own runs in a window of an Xvfb of its own (x11-backend), and
// XTest on that server moves the pointer, presses buttons and keys, and
// clicks the buttons of libdecor's frame. Where a window is on the output
// comes from weston's scene graph (our surfaces by their protocol ids),
// what it shows from weston's screenshot, whether a pointer is drawn from
// whether the scene graph has a cursor view. Wayland lets no client destroy
// another's window or give a child the keyboard focus but by a click.
#include "ContractInjector.h"

#include "ChildProcess.h"
#include "VirtualKeyKeysyms.h"
#include "WaitUntil.h"
#include "WaylandWindowSystem.h"
#include "WestonSeatEnvironment.h"
#include "XInspect.h"

#include <wayland-client.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;

TWestonServer& Weston() { return *TWestonSeatEnvironment::Weston(); }

// libdecor's cairo frame: a title bar this high above the client area, its
// buttons (close rightmost, then maximise, then minimise) this wide from the
// frame's right edge, which is the client area's.
constexpr int TitleBarHeight = 24;
constexpr int FrameButtonWidth = 32;

enum class TFrameButton { Close = 1, Maximize = 2, Minimize = 3 };

class TWaylandContractInjector final : public IContractInjector {
public:
    std::string Backend() const override { return "wayland"; }
    void Flush() override
    {
        // Every request of ours handled by weston (and what it sent back read).
        if (TWaylandWindowSystem* system = WaylandWindowSystem())
            wl_display_roundtrip(system->WlDisplay());
        XSync(InspectionDisplay(), False);
    }

    // Only a click moves the focus within a client's window, and the sinks
    // would hear it; weston's switcher (Super+Tab) moves it away and back,
    // but its keys are heard too (WaylandSeatTest checks that they are all
    // that is). The focus stays where weston put it, on the top-level window
    // it activated when it was shown.
    void FocusOn(HWND) override {}
    void Key(HWND focus, TVirtualKey key, bool down) override
    {
        if (down && focus != FClickedForFocus) {
            // (2, 2) of any window of the suite's layout is none of its children's.
            MovePointer(focus, 2, 2);
            LeftButton(true);
            LeftButton(false);
            FClickedForFocus = focus;
        }
        FakeKey(KeysymOfVirtualKey(key), down);
    }
    void MovePointer(HWND window, int x, int y) override
    {
        std::optional<TPoint> origin = ClientOriginOnOutput(window);
        if (!origin) {
            ADD_FAILURE() << "the window is not on weston's output";
            return;
        }
        Weston().MovePointer(origin->X + x, origin->Y + y);
    }
    void LeftButton(bool down) override { FakeButton(1, down); }
    // X's buttons 4 and 5, which weston's x11-backend makes a notch of the wheel.
    void WheelNotch(bool away) override
    {
        FakeButton(away ? 4 : 5, true);
        FakeButton(away ? 4 : 5, false);
    }

    void RequestClose(HWND topLevel) override { ClickFrameButton(topLevel, TFrameButton::Close); }
    bool DestroyFromOutside(HWND) override { return false; }
    // The frame's minimise button: xdg-shell's minimised state, which the
    // client learns of only by its frame callbacks stopping.
    bool Iconify(HWND topLevel) override { return ClickFrameButton(topLevel, TFrameButton::Minimize); }

    // The output as weston composes it: its screenshot comes after a
    // repaint, so everything committed before is in it.
    std::optional<TRgb> PixelAt(HWND window, int x, int y) override
    {
        std::optional<TPoint> origin = ClientOriginOnOutput(window);
        TFrameImage screen = Weston().Screenshot();
        int screenX = origin ? origin->X + x : -1;
        int screenY = origin ? origin->Y + y : -1;
        // Off the output, or no screenshot, is no colour at all, and matches none.
        if (screenX < 0 || screenY < 0 || screenX >= screen.Width || screenY >= screen.Height)
            return 0xFF000000u;
        const std::uint8_t* p = screen.Pixel(screenX, screenY);
        return (TRgb { p[0] } << 16) | (TRgb { p[1] } << 8) | p[2];
    }
    bool SwappedFramesOnScreen() const override { return true; }
    std::optional<bool> PointerDrawn() override
    {
        Flush();
        return Weston().SceneGraph().Cursor().has_value();
    }

    // Wayland's only figure is each output's integer scale, as weston-info
    // lists them: 96 a unit of the largest.
    int DesktopPixelsPerInch() override
    {
        TChildProcess info("weston-info", {}, Weston().Environment());
        EXPECT_TRUE(info.WaitForExit(10s).has_value()) << "weston-info did not end";
        static const std::regex scaleField(R"(\bscale: (\d+),)");
        int scale = 0;
        std::string listing = info.StandardOutput();
        for (auto it = std::sregex_iterator(listing.begin(), listing.end(), scaleField); it != std::sregex_iterator(); ++it)
            scale = std::max(scale, std::stoi((*it)[1]));
        EXPECT_GT(scale, 0) << "weston-info listed no output";
        return 96 * scale;
    }
    // An output's scale is weston's configuration, read when it starts.
    bool SetDesktopPixelsPerInch(int) override { return false; }

private:
    static TWaylandWindowSystem& System() { return *WaylandWindowSystem(); }

    static std::optional<TPoint> ClientOriginOnOutput(HWND window)
    {
        XSync(InspectionDisplay(), False);
        return TWestonSeatEnvironment::ClientOriginOnOutput(window);
    }

    // weston places a window's surface, not its frame, within the output:
    // a title bar above the output's top is brought down as a user would,
    // dragging the window with the Super key held (weston's own binding).
    std::optional<TPoint> WithTitleBarOnOutput(HWND topLevel)
    {
        std::optional<TPoint> origin = ClientOriginOnOutput(topLevel);
        if (!origin || origin->Y >= TitleBarHeight)
            return origin;
        Display* display = InspectionDisplay();
        Weston().MovePointer(origin->X + 2, origin->Y + 2);
        FakeKey(XK_Super_L, true);
        FakeButton(1, true);
        XTestFakeRelativeMotionEvent(display, 0, TitleBarHeight - origin->Y + 8, CurrentTime);
        XSync(display, False);
        FakeButton(1, false);
        FakeKey(XK_Super_L, false);
        FClickedForFocus = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            origin = ClientOriginOnOutput(topLevel);
            return origin && origin->Y >= TitleBarHeight;
        }, 3s)) << "the window's title bar could not be brought onto the output";
        return origin;
    }

    bool ClickFrameButton(HWND topLevel, TFrameButton button)
    {
        std::optional<TPoint> origin = WithTitleBarOnOutput(topLevel);
        if (!origin)
            return false;
        TSize client = System().ClientSizeOf(WaylandWindowOf(topLevel));
        int x = origin->X + client.Width - static_cast<int>(button) * FrameButtonWidth + FrameButtonWidth / 2;
        int y = origin->Y - TitleBarHeight / 2;
        Weston().MovePointer(x, y);
        FakeButton(1, true);
        FakeButton(1, false);
        FClickedForFocus = nullptr;
        return true;
    }

    HWND FClickedForFocus = nullptr;
};
}

std::unique_ptr<IContractInjector> NewContractInjector()
{
    if (!WaylandWindowSystem() || !TWestonSeatEnvironment::Weston())
        return nullptr;
    return std::make_unique<TWaylandContractInjector>();
}

::testing::Environment* NewContractScreen() { return new TWestonSeatEnvironment(); }
