// The contract's input on X11, made on the suite's own server from a second
// connection: keys and the pointer through XTest, as a user's devices make
// them; a destruction as another client would do it; iconifying as a window
// manager does.
#include "ContractInjector.h"

#include "VirtualKeyKeysyms.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <X11/Xatom.h>

namespace {
class TX11ContractInjector final : public IContractInjector {
public:
    std::string Backend() const override { return "x11"; }
    void Flush() override
    {
        SyncWidgetLayer();
        XSync(InspectionDisplay(), False);
    }

    void FocusOn(HWND window) override
    {
        Window xwindow = XWindowOf(window);
        SyncWidgetLayer();
        XSetInputFocus(InspectionDisplay(), xwindow, RevertToPointerRoot, CurrentTime);
        XSync(InspectionDisplay(), False);
    }
    void Key(HWND focus, TVirtualKey key, bool down) override
    {
        FocusOn(focus);
        FakeKey(KeysymOfVirtualKey(key), down);
    }
    void MovePointer(HWND window, int x, int y) override
    {
        Window xwindow = XWindowOf(window);
        SyncWidgetLayer();
        // A move to where the pointer already is makes no event: a step beside it first.
        Display* display = InspectionDisplay();
        Window root = 0;
        Window child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        if (XQueryPointer(display, xwindow, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask) && windowX == x
            && windowY == y)
            FakeMotionInto(xwindow, x + 1, y);
        FakeMotionInto(xwindow, x, y);
    }
    void LeftButton(bool down) override { FakeButton(Button1, down); }
    // A notch is a press and release of button 4 (away) or 5.
    void WheelNotch(bool away) override
    {
        FakeButton(away ? Button4 : Button5, true);
        FakeButton(away ? Button4 : Button5, false);
    }

    // What a window manager sends for its close button.
    void RequestClose(HWND topLevel) override
    {
        Window xwindow = XWindowOf(topLevel);
        SyncWidgetLayer();
        SendCloseRequest(xwindow);
    }
    bool DestroyFromOutside(HWND window) override
    {
        Window xwindow = XWindowOf(window);
        SyncWidgetLayer();
        XDestroyWindow(InspectionDisplay(), xwindow);
        XSync(InspectionDisplay(), False);
        return true;
    }
    bool Iconify(HWND topLevel) override
    {
        Window xwindow = XWindowOf(topLevel);
        SyncWidgetLayer();
        SetIconicAsAWindowManagerWould(xwindow, true);
        return true;
    }

    std::optional<TRgb> PixelAt(HWND window, int x, int y) override
    {
        TWindowPixels pixels = ReadWindowPixels(XWindowOf(window), TRect { x, y, x + 1, y + 1 });
        // Unreadable (unmapped, say) is no colour at all, and matches none.
        return pixels.Rgb.empty() ? std::optional<TRgb>(0xFF000000u) : pixels.At(0, 0);
    }
    bool SwappedFramesOnScreen() const override { return true; }
    std::optional<bool> PointerDrawn() override { return PointerVisible(); }

    // The suite's server starts without resources: no Xft.dpi, 96.
    int DesktopPixelsPerInch() override { return FDesktopDpi; }
    bool SetDesktopPixelsPerInch(int dpi) override
    {
        Display* display = InspectionDisplay();
        std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
        XSync(display, False);
        FDesktopDpi = dpi;
        return true;
    }

private:
    int FDesktopDpi = 96;
};
}

std::unique_ptr<IContractInjector> NewContractInjector() { return std::make_unique<TX11ContractInjector>(); }

::testing::Environment* NewContractScreen() { return new TXvfbEnvironment(); }
