// The null backend's windows and fonts: records, and the figures they give back.
#include "NullWindowSystem.h"

#include "NullGl.h"

#include "WindowSystemBackends.h"

#include <algorithm>

namespace {
// Keeps windows and fonts as plain records that calls look up by handle. A window's handle is the
// address of its record in FWindows, and nearly every method starts with Find, so an unknown or
// destroyed handle is ignored or gets an empty answer. Parent links between records give the
// screen position, the viewability and the order of destruction. Fonts sit in one list for the
// whole process, outside any connection, and text is measured by arithmetic on the requested
// height. Connection notes the latest backend made, without owning it.
TNullWindowSystem* Connection = nullptr;

struct TNullFont {
    TFontRequest Request;
};

// Fonts live as long as the process (the boundary's promise): controls keep
// the handles across connections. Never freed, so no exit order can pull
// them from under a control.
std::vector<std::unique_ptr<TNullFont>>& FontRecords()
{
    static auto* records = new std::vector<std::unique_ptr<TNullFont>>();
    return *records;
}

TBackendFont* HandleOf(TNullFont* font) { return reinterpret_cast<TBackendFont*>(font); }

// A handle is only looked behind once it is known to be one of ours.
const TNullFont* FontOf(TBackendFont* handle)
{
    // Compares addresses without dereferencing the handle, so a null or foreign one just gives
    // nullptr.
    for (const auto& font : FontRecords())
        if (HandleOf(font.get()) == handle)
            return font.get();
    return nullptr;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is 0xC3 0xA9, and only
// the first counts, giving 1. Malformed text is not detected.
int CodePoints(const std::string& text)
{
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
}

std::unique_ptr<TWindowSystem> ConnectNullWindowSystem()
{
    auto connection = std::make_unique<TNullWindowSystem>();
    Connection = connection.get();
    return connection;
}

TNullWindowSystem* NullWindowSystem() { return Connection; }

TNullWindowSystem::TNullWindowSystem() { SetGl(NullGlBackend()); }

TNullWindowSystem::~TNullWindowSystem()
{
    // The GL side outlives the connection; the windows' surfaces go with them.
    for (const auto& [handle, record] : FWindows)
        NullGlWindowDestroyed(handle);
    if (Connection == this)
        Connection = nullptr;
}

std::string TNullWindowSystem::ProgramName() const { return RunningProgramName(); }

TNullWindow* TNullWindowSystem::Find(HWND window)
{
    auto it = FWindows.find(window);
    return it == FWindows.end() ? nullptr : it->second.get();
}

const TNullWindow* TNullWindowSystem::Record(HWND window) const
{
    auto it = FWindows.find(window);
    return it == FWindows.end() ? nullptr : it->second.get();
}

// A top-level window's record has no parent.
std::vector<HWND> TNullWindowSystem::TopLevelWindows() const { return ChildrenOf(nullptr); }

HWND TNullWindowSystem::CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink)
{
    // A parent the backend does not know is what a window system refuses.
    if (params.Parent && !Find(params.Parent))
        return nullptr;
    auto record = std::make_unique<TNullWindow>();
    record->Parent = params.Parent;
    record->Sink = sink;
    record->Serial = FNextSerial++;
    TakeWindowParams(*record, params);
    if (!record->TopLevel())
        record->Title.clear();
    HWND handle = reinterpret_cast<HWND>(record.get());
    FWindows.emplace(handle, std::move(record));
    return handle;
}

void TNullWindowSystem::DestroyWindow(HWND window)
{
    if (!Find(window))
        return;
    for (HWND child : ChildrenOf(window))
        DestroyWindow(child);
    if (FCapture == window)
        FCapture = nullptr;
    NullGlWindowDestroyed(window);
    FWindows.erase(window);
}

std::vector<HWND> TNullWindowSystem::ChildrenOf(HWND window) const
{
    std::vector<std::pair<std::uint64_t, HWND>> found;
    for (const auto& [handle, record] : FWindows)
        if (record->Parent == window)
            found.emplace_back(record->Serial, handle);
    std::sort(found.begin(), found.end());
    std::vector<HWND> children;
    for (const auto& entry : found)
        children.push_back(entry.second);
    return children;
}

void TNullWindowSystem::SetWindowBounds(HWND window, int left, int top, int width, int height)
{
    if (TNullWindow* record = Find(window)) {
        record->Left = left;
        record->Top = top;
        record->Width = std::max(1, width);
        record->Height = std::max(1, height);
        NullGlWindowResized(window, record->Width, record->Height);
    }
}

void TNullWindowSystem::ShowWindow(HWND window, bool visible)
{
    TNullWindow* record = Find(window);
    if (!record)
        return;
    record->Visible = visible;
    // A window that cannot be seen takes no pointer input: the capture goes.
    if (!visible && FCapture && Within(FCapture, window))
        FCapture = nullptr;
    // What appears is painted, as a window system exposes it.
    if (visible)
        PostPaintsOfViewable(window);
}

void TNullWindowSystem::PostPaintsOfViewable(HWND window)
{
    if (!Viewable(window))
        return;
    if (!PaintQueued(window))
        PostPaint(window);
    for (HWND child : ChildrenOf(window))
        PostPaintsOfViewable(child);
}

bool TNullWindowSystem::Within(HWND window, HWND ancestor)
{
    for (const TNullWindow* record = Find(window); record; window = record->Parent, record = Find(window))
        if (window == ancestor)
            return true;
    return false;
}

void TNullWindowSystem::SetWindowTitle(HWND window, const std::string& title)
{
    if (TNullWindow* record = Find(window); record && record->TopLevel())
        record->Title = title;
}

void TNullWindowSystem::SetWindowIcon(HWND window, const TIconImage& icon)
{
    if (TNullWindow* record = Find(window); record && record->TopLevel())
        record->Icon = icon;
}

void TNullWindowSystem::SetWindowBackground(HWND window, TRgb color)
{
    TNullWindow* record = Find(window);
    if (!record)
        return;
    record->Background = color;
    // Cleared to the new colour and painted again, as after InvalidateWindow.
    if (Viewable(window) && !PaintQueued(window))
        PostPaint(window);
}

void TNullWindowSystem::SetWindowCursor(HWND window, TCursor cursor)
{
    if (TNullWindow* record = Find(window))
        record->Cursor = cursor;
}

TRect TNullWindowSystem::WindowClientRect(HWND window)
{
    const TNullWindow* record = Find(window);
    return record ? TRect { 0, 0, record->Width, record->Height } : TRect {};
}

void TNullWindowSystem::InvalidateWindow(HWND window)
{
    TNullWindow* record = Find(window);
    if (!record || !Viewable(window))
        return;
    ++record->PaintsAsked;
    if (!PaintQueued(window))
        PostPaint(window);
}

bool TNullWindowSystem::WindowViewable(HWND window) { return Viewable(window); }

bool TNullWindowSystem::Viewable(HWND window)
{
    // No screen to be iconified on: shown all the way up is viewable.
    const TNullWindow* record = Find(window);
    for (; record; record = Find(record->Parent))
        if (!record->Visible)
            return false;
    return window != nullptr && Find(window) != nullptr;
}

// An unknown handle leaves the present capture in place; ReleaseCapture is what clears it.
void TNullWindowSystem::SetCapture(HWND window)
{
    if (Find(window))
        FCapture = window;
}

// Adds up the offsets from the window to its top-level ancestor: a child at (10, 20) in a window
// at (100, 50) starts at (110, 70). An unknown window gives (0, 0).
TPoint TNullWindowSystem::ScreenOrigin(HWND window)
{
    TPoint origin { 0, 0 };
    for (TNullWindow* record = Find(window); record; record = Find(record->Parent)) {
        origin.X += record->Left;
        origin.Y += record->Top;
    }
    return origin;
}

// Equal requests share one handle, so the list, which is never emptied, grows only with distinct
// requests.
TBackendFont* TNullWindowSystem::OpenFont(const TFontRequest& request)
{
    auto& records = FontRecords();
    for (const auto& font : records)
        if (font->Request == request)
            return HandleOf(font.get());
    // Each record is allocated on its own, so handles stay valid when the vector reallocates.
    records.push_back(std::make_unique<TNullFont>(TNullFont { request }));
    return HandleOf(records.back().get());
}

TTextMetrics TNullWindowSystem::MeasureText(TBackendFont* font, const std::string& text)
{
    const TNullFont* record = FontOf(font);
    if (!record)
        return TTextMetrics {};
    // For a height of 16, the descent is 16 / 5 = 3, the rest above it 13, and each code point (16
    // + 1) / 2 = 8 wide, so "abc" measures 24. Heights below 1 count as 1, and rounding the half
    // up keeps even that character 1 pixel wide.
    int em = std::max(1, record->Request.PixelHeight);
    int descent = em / 5;
    return TTextMetrics { CodePoints(text) * ((em + 1) / 2), em - descent, descent };
}

TRgb TNullWindowSystem::SystemColorRgb(int index) { return LightThemeSystemColorRgb(index); }

// Nobody is there to dismiss a window: the message is on standard error
// already, and kept here for the tests.
void TNullWindowSystem::ShowMessageWindow(const std::string& title, const std::string& text)
{
    FMessages.push_back(TNullMessage { title, text });
}
