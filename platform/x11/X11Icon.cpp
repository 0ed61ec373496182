// The window icon, as window managers and task bars read it.
#include "X11WindowSystem.h"

#include <X11/Xatom.h>

#include <vector>

void TX11WindowSystem::SetWindowIcon(HWND window, const TIconImage& icon)
{
    if (!window || icon.Width <= 0 || icon.Height <= 0
        || icon.Pixels.size() != static_cast<std::size_t>(icon.Width) * static_cast<std::size_t>(icon.Height))
        return;
    if (!window->XWindow) {
        window->WaitingIcon = icon;
        return;
    }
    // _NET_WM_ICON is CARDINAL/32: width, height, then ARGB pixels, each in a long.
    std::vector<long> data;
    data.reserve(2 + icon.Pixels.size());
    data.push_back(icon.Width);
    data.push_back(icon.Height);
    for (std::uint32_t argb : icon.Pixels)
        data.push_back(static_cast<long>(argb));
    XChangeProperty(FDisplay, window->XWindow, FAtoms.NetWmIcon, XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}
