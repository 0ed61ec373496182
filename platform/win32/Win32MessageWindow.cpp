// The modal message window is the system's message box, owned by the main
// window; its own loop keeps the other windows painted meanwhile.
#include "Win32WindowSystem.h"

void TWin32WindowSystem::ShowMessageWindow(const std::string& title, const std::string& text)
{
    MessageBoxW(MainTopLevelWindow(), Utf16Of(text).c_str(), Utf16Of(title).c_str(), MB_OK | MB_ICONERROR);
    // A failure while another window repaints behind the message cannot be
    // reported from in here without nesting messages; that window paints
    // again at its next exposure.
    FHeld = nullptr;
}
