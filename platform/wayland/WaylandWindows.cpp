// The Wayland backend's windows (records only, for now).
#include "WaylandWindowSystem.h"

#include "WaylandBacking.h"
#include "WaylandInput.h"

#include "WindowSystemBackends.h"

#include <wayland-client.h>

#include <cerrno>

TWaylandWindow::TWaylandWindow() = default;
TWaylandWindow::~TWaylandWindow() = default;

std::string TWaylandWindowSystem::ProgramName() const
{
#ifdef __GLIBC__
    if (program_invocation_short_name && *program_invocation_short_name)
        return program_invocation_short_name;
#endif
    return "glpanel";
}

TWaylandWindow* TWaylandWindowSystem::Find(HWND window) const
{
    TWaylandWindow* record = WaylandWindowOf(window);
    return IsLive(record) ? record : nullptr;
}

bool TWaylandWindowSystem::IsLive(const TWaylandWindow* window) const { return window && FWindows.count(window) != 0; }

TWaylandWindow* TWaylandWindowSystem::WindowOfSurface(wl_surface* surface) const
{
    auto it = FWindowsBySurface.find(surface);
    return it == FWindowsBySurface.end() ? nullptr : it->second;
}

TWaylandWindow* TWaylandWindowSystem::TopLevelOf(TWaylandWindow* window) const
{
    while (window && window->Parent)
        window = window->Parent;
    return window;
}

TPoint TWaylandWindowSystem::ClientOriginOnTopLevel(const TWaylandWindow* window) const
{
    TPoint origin;
    for (; window && window->Parent; window = window->Parent) {
        origin.X = SaturatedSum(origin.X, window->Left);
        origin.Y = SaturatedSum(origin.Y, window->Top);
    }
    return origin;
}

TSize TWaylandWindowSystem::ClientSizeOf(const TWaylandWindow* window) const
{
    return TSize { window->Width, window->Height };
}

void TWaylandWindowSystem::SetGlOwned(TWaylandWindow* window, bool owned) { window->GlOwned = owned; }

void TWaylandWindowSystem::QueueEvent(TWaylandWindow* window, TDelivery deliver)
{
    FQueue.push_back(TEvent { TEventKind::Delivery, window, window->Serial, std::move(deliver) });
}

HWND TWaylandWindowSystem::CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink)
{
    auto record = std::make_unique<TWaylandWindow>();
    record->Parent = Find(params.Parent);
    record->Sink = sink;
    record->Serial = FNextSerial++;
    record->Left = params.Left;
    record->Top = params.Top;
    record->Width = std::max(1, params.Width);
    record->Height = std::max(1, params.Height);
    record->Background = params.Background;
    record->Title = params.Title;
    TWaylandWindow* window = record.get();
    FWindows.emplace(window, std::move(record));
    return HandleOf(window);
}

void TWaylandWindowSystem::DestroyWindow(HWND window)
{
    TWaylandWindow* record = Find(window);
    if (!record)
        return;
    std::vector<TWaylandWindow*> children;
    for (const auto& [key, other] : FWindows)
        if (other->Parent == record)
            children.push_back(other.get());
    for (TWaylandWindow* child : children)
        DestroyWindow(HandleOf(child));
    FInput->WindowDestroyed(record);
    FWindows.erase(record);
}

void TWaylandWindowSystem::SetWindowBounds(HWND window, int left, int top, int width, int height)
{
    if (TWaylandWindow* record = Find(window)) {
        record->Left = left;
        record->Top = top;
        record->Width = std::max(1, width);
        record->Height = std::max(1, height);
    }
}

void TWaylandWindowSystem::ShowWindow(HWND window, bool visible)
{
    if (TWaylandWindow* record = Find(window))
        record->Visible = visible;
}

void TWaylandWindowSystem::SetWindowTitle(HWND window, const std::string& title)
{
    if (TWaylandWindow* record = Find(window))
        record->Title = title;
}

void TWaylandWindowSystem::SetWindowIcon(HWND, const TIconImage&) {}

void TWaylandWindowSystem::SetWindowBackground(HWND window, TRgb color)
{
    if (TWaylandWindow* record = Find(window))
        record->Background = color;
}

TRect TWaylandWindowSystem::WindowClientRect(HWND window)
{
    TWaylandWindow* record = Find(window);
    if (!record)
        return {};
    TSize size = ClientSizeOf(record);
    return TRect { 0, 0, size.Width, size.Height };
}

void TWaylandWindowSystem::InvalidateWindow(HWND) {}

bool TWaylandWindowSystem::WindowViewable(HWND) { return false; }

TRgb TWaylandWindowSystem::SystemColorRgb(int index) { return LightThemeSystemColorRgb(index); }

void TWaylandWindowSystem::FillRect(HWND, const TRect&, TRgb) {}

void TWaylandWindowSystem::DrawLine(HWND, int, int, int, int, TRgb, int, bool) {}

TBackendFont* TWaylandWindowSystem::OpenFont(const TFontRequest&) { return nullptr; }

TTextMetrics TWaylandWindowSystem::MeasureText(TBackendFont*, const std::string&) { return {}; }

void TWaylandWindowSystem::DrawTextLine(HWND, int, int, const std::string&, TBackendFont*, TRgb) {}

int TWaylandWindowSystem::EventsPending() { return static_cast<int>(FQueue.size()); }

void TWaylandWindowSystem::DispatchNextEvent()
{
    if (FQueue.empty())
        return;
    TEvent event = std::move(FQueue.front());
    FQueue.pop_front();
    if (IsLive(event.Window) && event.Window->Serial == event.Serial && event.Deliver)
        event.Deliver(*event.Window->Sink);
}

bool TWaylandWindowSystem::WaitForEvents(int) { return !FQueue.empty(); }

void TWaylandWindowSystem::Wake() {}

void TWaylandWindowSystem::ShowMessageWindow(const std::string&, const std::string&) {}
