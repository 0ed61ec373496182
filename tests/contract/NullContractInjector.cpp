// The contract's input on the null backend: events posted to its queue, as a
// window system would queue them. There is no screen, so nothing can be
// seen or iconified, and the desktop's resolution is the fixed 96.
#include "ContractInjector.h"

#include "NullWindowSystem.h"

namespace {
// Remembers the window, point and button state of the last pointer calls, because button and wheel
// calls carry no position: MovePointer has to come before LeftButton or WheelNotch. Key, close and
// destroy calls name their window and need no such order. Questions about the screen are answered
// with nullopt or false.
constexpr auto LeftHeld = static_cast<TShiftState>(TShiftFlag::Left);

class TNullContractInjector final : public IContractInjector {
public:
    std::string Backend() const override { return "null"; }
    void Flush() override {}

    void FocusOn(HWND) override {}
    void Key(HWND focus, TVirtualKey key, bool down) override
    {
        if (down)
            Null().PostKeyDown(focus, key);
        else
            Null().PostKeyUp(focus, key);
    }
    void MovePointer(HWND window, int x, int y) override
    {
        FPointerWindow = window;
        FX = x;
        FY = y;
        // The held state goes along, so a move between press and release arrives as a drag.
        Null().PostMouseMove(window, FHeld, x, y);
    }
    void LeftButton(bool down) override
    {
        // Updated before posting: a press reports Left as held, a release reports nothing held.
        FHeld = down ? LeftHeld : 0;
        if (down)
            Null().PostMouseDown(FPointerWindow, TMouseButton::mbLeft, FHeld, FX, FY);
        else
            Null().PostMouseUp(FPointerWindow, TMouseButton::mbLeft, FHeld, FX, FY);
    }

    void WheelNotch(bool away) override
    {
        Null().PostMouseWheel(FPointerWindow, away ? WheelDelta : -WheelDelta, FHeld, FX, FY);
    }

    void RequestClose(HWND topLevel) override { Null().PostCloseRequest(topLevel); }
    bool DestroyFromOutside(HWND window) override
    {
        Null().PostDestroyedElsewhere(window);
        return true;
    }
    bool Iconify(HWND) override { return false; }

    std::optional<TRgb> PixelAt(HWND, int, int) override { return std::nullopt; }
    bool SwappedFramesOnScreen() const override { return false; }
    std::optional<bool> PointerDrawn() override { return std::nullopt; }

    int DesktopPixelsPerInch() override { return 96; }
    bool SetDesktopPixelsPerInch(int) override { return false; }

private:
    // Dereferenced unchecked: the factory below makes an injector only while a null window system
    // exists, and it must outlast the injector's use.
    static TNullWindowSystem& Null() { return *NullWindowSystem(); }

    HWND FPointerWindow = nullptr;
    int FX = 0;
    int FY = 0;
    TShiftState FHeld = 0;
};
}

std::unique_ptr<IContractInjector> NewContractInjector()
{
    if (!NullWindowSystem())
        return nullptr;
    return std::make_unique<TNullContractInjector>();
}

::testing::Environment* NewContractScreen() { return new ::testing::Environment(); }
