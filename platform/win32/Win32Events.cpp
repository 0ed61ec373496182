// The message queue: what is pending, dispatching the next message, and
// sleeping in MsgWaitForMultipleObjectsEx until something arrives.
#include "Win32WindowSystem.h"

int TWin32WindowSystem::EventsPending()
{
    // On the per-frame path of a rendering panel: one call, nothing more.
    MSG message;
    return PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

void TWin32WindowSystem::DispatchNextEvent()
{
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        return;
    // Nothing of ours posts WM_QUIT; one from outside ends nothing here.
    if (message.message == WM_QUIT)
        return;
    DispatchMessageW(&message);
    RethrowHeld();
}

bool TWin32WindowSystem::WaitForEvents(int timeoutMs)
{
    if (EventsPending())
        return true;
    // Returns for messages that arrived before the call too (input
    // available), and for Wake's event.
    MsgWaitForMultipleObjectsEx(1, &FWakeEvent, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
        MWMO_INPUTAVAILABLE);
    return EventsPending();
}

void TWin32WindowSystem::Wake()
{
    if (FWakeEvent)
        SetEvent(FWakeEvent);
}
