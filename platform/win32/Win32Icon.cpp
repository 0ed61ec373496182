// The window icon from an ARGB image: a 32-bit icon with its alpha, for the
// frame and the task bar. Without one a window shows the MAINICON resource.
#include "Win32WindowSystem.h"

#include <cstring>

namespace {
HICON IconOf(const TIconImage& image)
{
    BITMAPV5HEADER header {};
    header.bV5Size = sizeof header;
    header.bV5Width = image.Width;
    header.bV5Height = -image.Height; // top-down rows, as the image has them
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color)
        return nullptr;
    std::memcpy(bits, image.Pixels.data(), image.Pixels.size() * sizeof(std::uint32_t));
    // The alpha channel decides; the mask is only required to be there.
    HBITMAP mask = CreateBitmap(image.Width, image.Height, 1, 1, nullptr);
    ICONINFO info {};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = color;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    if (mask)
        DeleteObject(mask);
    return icon;
}
}

void TWin32WindowSystem::SetWindowIcon(HWND window, const TIconImage& icon)
{
    TWin32Window* record = RecordOf(window);
    if (!record || icon.Width <= 0 || icon.Height <= 0
        || icon.Pixels.size() != static_cast<std::size_t>(icon.Width) * static_cast<std::size_t>(icon.Height))
        return;
    HICON made = IconOf(icon);
    if (!made)
        return;
    // The window holds no reference: the icon lives with the backend.
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
    FMadeIcons.push_back(made);
}
