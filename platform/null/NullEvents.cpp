// The null backend's event queue: only what a test posts, handed to the
// sinks in order; waits that end on a wake or their time limit.
#include "NullWindowSystem.h"

#include <algorithm>
#include <chrono>

void TNullWindowSystem::Post(const TEvent& event) { FQueue.push_back(event); }

void TNullWindowSystem::PostPaint(HWND window) { Post(TEvent { TEventKind::Paint, window }); }

// The bounds only travel in the event; the window's record changes when it is dispatched.
void TNullWindowSystem::PostConfigured(HWND window, int left, int top, int width, int height)
{
    TEvent event { TEventKind::Configured, window };
    event.Left = left;
    event.Top = top;
    event.Width = width;
    event.Height = height;
    Post(event);
}

void TNullWindowSystem::PostCloseRequest(HWND window) { Post(TEvent { TEventKind::CloseRequested, window }); }

void TNullWindowSystem::PostDestroyedElsewhere(HWND window) { Post(TEvent { TEventKind::DestroyedElsewhere, window }); }

// Looks at waiting events only: a paint being dispatched has already left the queue, so one posted
// from within it counts as new.
bool TNullWindowSystem::PaintQueued(HWND window) const
{
    return std::any_of(FQueue.begin(), FQueue.end(),
        [window](const TEvent& event) { return event.Kind == TEventKind::Paint && event.Window == window; });
}

void TNullWindowSystem::PostKeyDown(HWND window, TVirtualKey key, TShiftState shift)
{
    TEvent event { TEventKind::KeyDown, window };
    event.Key = key;
    event.Shift = shift;
    Post(event);
}

void TNullWindowSystem::PostKeyUp(HWND window, TVirtualKey key, TShiftState shift)
{
    TEvent event { TEventKind::KeyUp, window };
    event.Key = key;
    event.Shift = shift;
    Post(event);
}

// The position is in the window's own coordinates and travels in Left and Top. The event ends up
// last in the queue, where the callers below add the button or wheel delta to it.
void TNullWindowSystem::PostPointer(TEventKind kind, HWND window, TShiftState shift, int x, int y)
{
    TEvent event { kind, window };
    event.Shift = shift;
    event.Left = x;
    event.Top = y;
    Post(event);
}

void TNullWindowSystem::PostMouseDown(HWND window, TMouseButton button, TShiftState shift, int x, int y)
{
    PostPointer(TEventKind::MouseDown, window, shift, x, y);
    FQueue.back().Button = button;
}

void TNullWindowSystem::PostMouseUp(HWND window, TMouseButton button, TShiftState shift, int x, int y)
{
    PostPointer(TEventKind::MouseUp, window, shift, x, y);
    FQueue.back().Button = button;
}

void TNullWindowSystem::PostMouseMove(HWND window, TShiftState shift, int x, int y)
{
    PostPointer(TEventKind::MouseMove, window, shift, x, y);
}

void TNullWindowSystem::PostMouseWheel(HWND window, int delta, TShiftState shift, int x, int y)
{
    PostPointer(TEventKind::MouseWheel, window, shift, x, y);
    FQueue.back().WheelDelta = delta;
}

// Called with a window that still has a record, which DispatchNextEvent has checked. A capture
// whose window is gone is ignored, and the event goes to the window it was aimed at.
void TNullWindowSystem::DispatchPointer(const TEvent& event)
{
    // The capture takes the input wherever it was aimed, in its own coordinates.
    HWND target = FCapture && Find(FCapture) ? FCapture : event.Window;
    TPoint from = ScreenOrigin(event.Window);
    TPoint to = ScreenOrigin(target);
    // Through screen coordinates: a point at 10, 20 in a window at 100, 50 is at 110, 70 on the
    // screen, which is 80, 30 in a capturing window at 30, 40. Without a capture the origins
    // cancel out.
    int x = event.Left + from.X - to.X;
    int y = event.Top + from.Y - to.Y;
    IWindowEventSink* sink = Find(target)->Sink;
    if (!sink)
        return;
    switch (event.Kind) {
    case TEventKind::MouseDown:
        sink->WindowMouseDown(event.Button, event.Shift, x, y);
        break;
    case TEventKind::MouseUp:
        sink->WindowMouseUp(event.Button, event.Shift, x, y);
        break;
    case TEventKind::MouseMove:
        sink->WindowMouseMove(event.Shift, x, y);
        break;
    // The wheel, the one pointer kind left of the four sent here.
    default:
        sink->WindowMouseWheel(event.WheelDelta, event.Shift, x, y);
        break;
    }
}

// Handles one event per call, and an empty queue is no error. An event whose window has gone since
// it was posted is dropped.
void TNullWindowSystem::DispatchNextEvent()
{
    if (FQueue.empty())
        return;
    // A copy, as pop_front destroys the queued one.
    TEvent event = FQueue.front();
    FQueue.pop_front();
    TNullWindow* window = Find(event.Window);
    // Comes before the sink test: a window without a sink must still lose its record, and its
    // children may have sinks to tell.
    if (window && event.Kind == TEventKind::DestroyedElsewhere) {
        DispatchDestroyedElsewhere(event.Window);
        return;
    }
    if (!window || !window->Sink)
        return;
    // Off the queue and the record up to date before the sink hears of it:
    // the sink may destroy the window, or post again.
    switch (event.Kind) {
    case TEventKind::Paint:
        window->Sink->WindowPaint();
        break;
    case TEventKind::Configured:
        if (!window->TopLevel())
            break;
        // The record is updated first and the sink is given the values read back from it, so the
        // two agree.
        SetWindowBounds(event.Window, event.Left, event.Top, event.Width, event.Height);
        window->Sink->WindowConfigured(window->Left, window->Top, window->Width, window->Height);
        break;
    case TEventKind::CloseRequested:
        if (window->TopLevel())
            window->Sink->WindowCloseRequested();
        break;
    // Already handled above, before the switch.
    case TEventKind::DestroyedElsewhere:
        break;
    case TEventKind::KeyDown:
    case TEventKind::KeyUp:
        DispatchKey(event);
        break;
    case TEventKind::MouseDown:
    case TEventKind::MouseUp:
    case TEventKind::MouseMove:
    case TEventKind::MouseWheel:
        DispatchPointer(event);
        break;
    }
}

void TNullWindowSystem::DispatchKey(const TEvent& event)
{
    // The top-level window hears the keys of all its windows and hands them
    // to its active control.
    TNullWindow* top = Find(event.Window);
    // Climbs parent by parent; if the chain ends before a top-level window is found, the key is
    // dropped.
    while (top && !top->TopLevel())
        top = Find(top->Parent);
    if (!top || !top->Sink)
        return;
    if (event.Kind == TEventKind::KeyDown)
        top->Sink->WindowKeyDown(event.Key, event.Shift);
    else
        top->Sink->WindowKeyUp(event.Key, event.Shift);
}

void TNullWindowSystem::DispatchDestroyedElsewhere(HWND window)
{
    // Every record is gone before any sink runs, so none can reach a stale
    // one; children hear of it first, as from their own notices.
    std::vector<IWindowEventSink*> sinks;
    // Gathered while the records exist, since DestroyWindow takes away the means of finding the
    // sinks.
    CollectSinks(window, sinks);
    DestroyWindow(window);
    for (IWindowEventSink* sink : sinks)
        sink->WindowDestroyed();
}

void TNullWindowSystem::CollectSinks(HWND window, std::vector<IWindowEventSink*>& sinks)
{
    // Children before their parent, at each depth: for A with children B and C, and D inside B,
    // the order is D, B, C, A when B is listed before C. The window must still have its record.
    for (HWND child : ChildrenOf(window))
        CollectSinks(child, sinks);
    if (IWindowEventSink* sink = Find(window)->Sink)
        sinks.push_back(sink);
}

// Returns whether events are queued, so a wake with nothing posted gives false. A negative limit
// waits without end, and 0 only checks. Posting does not signal: a wait under way ends on Wake or
// the time limit.
bool TNullWindowSystem::WaitForEvents(int timeoutMs)
{
    // Leaves FWoken alone, so a wake that arrived earlier still ends the next real wait.
    if (!FQueue.empty())
        return true;
    std::unique_lock lock(FWakeLock);
    if (timeoutMs < 0)
        FWakeSignal.wait(lock, [&] { return FWoken; });
    else
        FWakeSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FWoken; });
    // One flag, not a count: several wakes before this point end a single wait. The test of the
    // flag above also lets a wake sent before the wait began end it at once, and ignores spurious
    // wake-ups.
    FWoken = false;
    return !FQueue.empty();
}

void TNullWindowSystem::Wake()
{
    {
        // Set under the lock so that a waiter cannot miss it between testing the flag and going to
        // sleep. The signal follows once the lock is free, so the woken thread need not wait for
        // it.
        std::lock_guard lock(FWakeLock);
        FWoken = true;
    }
    FWakeSignal.notify_all();
}
