// Window records: creating, placing, showing, replacing and destroying the
// X windows behind HWND.
#include "X11WindowSystem.h"
#include "Messages.h"
#include "WindowSystemBackends.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {
// Set once by the GL side; it outlives connections.
TWindowDestroyHook DestroyHook = nullptr;

// Every window takes the pointer's events itself, as a Win32 window gets the
// mouse messages over it; a press also grabs the pointer for the window
// until the buttons are up.
constexpr long PointerEventMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// A key event stops at the focus window, which another client may have put
// on a child: children ask for keys too, and hand them to their top level.
// Focus changes are not asked for: the boundary reports none.
constexpr long KeyEventMask = KeyPressMask | KeyReleaseMask;
constexpr long ChildEventMask = ExposureMask | StructureNotifyMask | KeyEventMask | PointerEventMask;
constexpr long TopLevelEventMask = ExposureMask | StructureNotifyMask | KeyEventMask | PropertyChangeMask | PointerEventMask;

int ClientWidth(const TBackendWindow& w) { return std::max(1, w.Width - w.FrameLeft - w.FrameRight); }
int ClientHeight(const TBackendWindow& w) { return std::max(1, w.Height - w.FrameTop - w.FrameBottom); }

// The pixel value of a colour in a true-colour visual of the given depth.
unsigned long TrueColorPixel(const Visual* visual, int depth, TRgb color)
{
    auto place = [](unsigned long mask, std::uint32_t value8) -> unsigned long {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        unsigned long max = mask >> shift;
        return (((value8 * max + 127) / 255) << shift) & mask;
    };
    unsigned long pixel = place(visual->red_mask, (color >> 16) & 0xFF) | place(visual->green_mask, (color >> 8) & 0xFF)
        | place(visual->blue_mask, color & 0xFF);
    // A 32-bit visual carries alpha in the bits no colour uses: make it opaque.
    if (depth == 32)
        pixel |= 0xFFFFFFFFul & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
    return pixel;
}
}

std::string TX11WindowSystem::ProgramName() const { return RunningProgramName(); }

TBackendWindow* TX11WindowSystem::FindWindow(Window xwindow) const
{
    auto it = FWindows.find(xwindow);
    return it == FWindows.end() ? nullptr : it->second.get();
}

unsigned long TX11WindowSystem::PixelOf(const TBackendWindow& window, TRgb color) const
{
    return PixelIn(window.XVisual, window.Depth, window.XColormap, color);
}

unsigned long TX11WindowSystem::PixelIn(const Visual* visual, int depth, Colormap colormap, TRgb color) const
{
    if (visual->c_class != TrueColor && visual->c_class != DirectColor)
        return ColormapPixelOf(colormap, visual, color);
    return TrueColorPixel(visual, depth, color);
}

HWND TX11WindowSystem::CreateBackendWindow(const TWindowParams& params, IWindowEventSink* sink)
{
    auto record = std::make_unique<TBackendWindow>();
    record->Parent = params.Parent;
    record->Sink = sink;
    record->TopLevel = params.Parent == nullptr;
    record->Left = params.Left;
    record->Top = params.Top;
    record->Width = std::max(1, params.Width);
    record->Height = std::max(1, params.Height);
    record->Background = params.Background;
    // A child shares its parent's visual (a GL window's, say).
    record->XVisual = record->TopLevel ? DefaultVisual(FDisplay, FScreen) : params.Parent->XVisual;
    record->Depth = record->TopLevel ? DefaultDepth(FDisplay, FScreen) : params.Parent->Depth;
    if (record->TopLevel)
        record->Title = params.Title;
    // Until its top-level window is shown, nothing needs the X window: it
    // waits, and is made with the others in one go (or in the visual a GL
    // pixel format asks for). A child of a form on the screen is made at once.
    if (record->TopLevel || !params.Parent->XWindow || !TopLevelOf(params.Parent)->Mapped) {
        TBackendWindow* window = record.get();
        FWaitingWindows.push_back(std::move(record));
        return window;
    }

    X11BeginErrorTrap();
    TX11Window made = CreateXWindow(*record, record->XVisual, record->Depth);
    record->XWindow = made.XWindow;
    record->XColormap = made.XColormap;
    if (X11EndErrorTrap() != 0 || made.XWindow == 0) {
        DiscardXWindow(made);
        return nullptr;
    }
    TBackendWindow* window = record.get();
    FWindows.emplace(window->XWindow, std::move(record));
    return window;
}

TX11Window TX11WindowSystem::CreateXWindow(const TBackendWindow& record, Visual* visual, int depth)
{
    Window root = RootWindow(FDisplay, FScreen);
    XSetWindowAttributes attributes {};
    unsigned long valueMask = CWBackPixel | CWBorderPixel | CWEventMask;
    TX11Window made;
    if (visual != DefaultVisual(FDisplay, FScreen)) {
        made.XColormap = XCreateColormap(FDisplay, root, visual, AllocNone);
        attributes.colormap = made.XColormap;
        valueMask |= CWColormap;
    } else if (record.Parent && record.Parent->XVisual != visual) {
        // The parent's colormap is of its own visual, and cannot be inherited.
        attributes.colormap = DefaultColormap(FDisplay, FScreen);
        valueMask |= CWColormap;
    }
    attributes.background_pixel = PixelIn(visual, depth, made.XColormap, record.Background);
    attributes.border_pixel = 0;
    attributes.event_mask = record.TopLevel ? TopLevelEventMask : ChildEventMask;
    made.XWindow = XCreateWindow(FDisplay, record.Parent ? record.Parent->XWindow : root, X11Position(record.Left),
        X11Position(record.Top), X11Size(ClientWidth(record)), X11Size(ClientHeight(record)), 0, depth, InputOutput,
        visual, valueMask, &attributes);
    return made;
}

void TX11WindowSystem::DiscardXWindow(const TX11Window& window)
{
    // The server may have refused either part already.
    X11BeginErrorTrap();
    if (window.XWindow)
        XDestroyWindow(FDisplay, window.XWindow);
    if (window.XColormap)
        XFreeColormap(FDisplay, window.XColormap);
    X11EndErrorTrap();
}

void TX11WindowSystem::SetTopLevelProperties(TBackendWindow& window)
{
    SetWindowTitle(&window, window.Title);
    std::string name = ProgramName();
    std::string className = name;
    if (!className.empty())
        className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
    XClassHint classHint { name.data(), className.data() };
    XSetClassHint(FDisplay, window.XWindow, &classHint);
    Atom protocols[] = { FAtoms.WmDeleteWindow };
    XSetWMProtocols(FDisplay, window.XWindow, protocols, 1);
    XWMHints hints {};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(FDisplay, window.XWindow, &hints);
    SetPositionHints(window);
}

void TX11WindowSystem::SetPositionHints(TBackendWindow& window)
{
    // User-specified position and size: a window manager keeps them instead
    // of placing the window where it likes.
    XSizeHints hints {};
    hints.flags = USPosition | USSize | PWinGravity;
    hints.x = X11Position(window.Left);
    hints.y = X11Position(window.Top);
    hints.width = static_cast<int>(X11Size(ClientWidth(window)));
    hints.height = static_cast<int>(X11Size(ClientHeight(window)));
    hints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(FDisplay, window.XWindow, &hints);
}

void TX11WindowSystem::SetWindowTitle(HWND window, const std::string& title)
{
    if (!window || !window->TopLevel)
        return;
    window->Title = title;
    if (!window->XWindow)
        return;
    XStoreName(FDisplay, window->XWindow, title.c_str());
    XChangeProperty(FDisplay, window->XWindow, FAtoms.NetWmName, FAtoms.Utf8String, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}

void TX11WindowSystem::ApplyClientGeometry(TBackendWindow& window)
{
    XMoveResizeWindow(FDisplay, window.XWindow, X11Position(window.Left), X11Position(window.Top),
        X11Size(ClientWidth(window)), X11Size(ClientHeight(window)));
}

void TX11WindowSystem::SetWindowBounds(HWND window, int left, int top, int width, int height)
{
    if (!window)
        return;
    window->Left = left;
    window->Top = top;
    window->Width = std::max(1, width);
    window->Height = std::max(1, height);
    if (!window->XWindow)
        return;
    if (window->TopLevel)
        SetPositionHints(*window);
    ApplyClientGeometry(*window);
}

std::vector<long> TX11WindowSystem::ReadLongProperty(const TBackendWindow& window, Atom property, Atom type,
    long maxCount)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    X11BeginErrorTrap();
    int status = XGetWindowProperty(FDisplay, window.XWindow, property, 0, maxCount, False, type, &actualType, &format,
        &count, &remaining, &data);
    X11EndErrorTrap();
    std::vector<long> values;
    // Xlib hands 32-bit items over as longs.
    if (status == Success && data && actualType == type && format == 32) {
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

void TX11WindowSystem::ReadFrameExtents(TBackendWindow& window)
{
    std::vector<long> extents = ReadLongProperty(window, FAtoms.NetFrameExtents, XA_CARDINAL, 4);
    // Any program may set the property: a frame side beyond the largest X
    // window is no frame a window manager made, and the whole property is
    // ignored rather than trusted.
    bool plausible = extents.size() == 4;
    for (std::size_t i = 0; plausible && i < 4; ++i)
        plausible = extents[i] >= 0 && extents[i] <= MaxX11WindowSize;
    if (!plausible)
        return;
    window.FrameLeft = static_cast<int>(extents[0]);
    window.FrameRight = static_cast<int>(extents[1]);
    window.FrameTop = static_cast<int>(extents[2]);
    window.FrameBottom = static_cast<int>(extents[3]);
    // The outer size stays what the program asked for; the client gives way to the frame.
    ApplyClientGeometry(window);
}

void TX11WindowSystem::ReadWmState(TBackendWindow& window)
{
    // No WM_STATE (withdrawn, or no window manager) is not iconic.
    std::vector<long> state = ReadLongProperty(window, FAtoms.WmState, FAtoms.WmState, 2);
    window.Iconic = !state.empty() && state[0] == IconicState;
}

bool TX11WindowSystem::WindowViewable(HWND window)
{
    for (const TBackendWindow* w = window; w; w = w->Parent)
        if (!w->Mapped || !w->ServerMapped || w->Iconic)
            return false;
    return window != nullptr;
}

void TX11WindowSystem::ShowWindow(HWND window, bool visible)
{
    if (!window)
        return;
    // Its windows are made as it appears, as they would have been had it
    // been shown when they were created.
    if (visible && window->TopLevel && !MakeWaitingWindows(*window, true))
        throw EWindowSystemError(LayerMessage(TMessageId::WindowsRefused, window->Title));
    window->Mapped = visible;
    // The server ends a grab whose window can no longer be seen.
    if (!visible)
        ReleaseCaptureWithin(*window);
    if (!window->XWindow)
        return;
    if (visible)
        MapXWindow(*window);
    else
        XUnmapWindow(FDisplay, window->XWindow);
}

void TX11WindowSystem::MapXWindow(TBackendWindow& window)
{
    if (window.TopLevel)
        XMapRaised(FDisplay, window.XWindow);
    else
        XMapWindow(FDisplay, window.XWindow);
}

void TX11WindowSystem::SetWindowBackground(HWND window, TRgb color)
{
    if (!window)
        return;
    window->Background = color;
    if (!window->XWindow)
        return;
    XSetWindowBackground(FDisplay, window->XWindow, PixelOf(*window, color));
    XClearArea(FDisplay, window->XWindow, 0, 0, 0, 0, True);
}

TRect TX11WindowSystem::WindowClientRect(HWND window)
{
    if (!window)
        return TRect {};
    return TRect { 0, 0, ClientWidth(*window), ClientHeight(*window) };
}

void TX11WindowSystem::InvalidateWindow(HWND window)
{
    // Clearing with exposures makes the server send the Expose that repaints it.
    if (window && window->Mapped && window->XWindow)
        XClearArea(FDisplay, window->XWindow, 0, 0, 0, 0, True);
}

TBackendWindow* TX11WindowSystem::MainTopLevelWindow() const
{
    // X ids grow with creation, so the lowest mapped one is the oldest window shown.
    TBackendWindow* oldest = nullptr;
    for (const auto& [id, record] : FWindows)
        if (record->TopLevel && record->Mapped && (!oldest || id < oldest->XWindow))
            oldest = record.get();
    return oldest;
}

void TX11WindowSystem::DropRecord(TBackendWindow* window)
{
    // Children first: the GL side may hold a device context on any of them.
    for (TBackendWindow* child : ChildRecordsOf(window))
        DropRecord(child);
    if (window == FCapture)
        ReleaseCapture();
    if (DestroyHook)
        DestroyHook(window);
    X11DropXftDrawable(*window);
    if (window->XColormap)
        XFreeColormap(FDisplay, window->XColormap);
    if (window->XWindow)
        FWindows.erase(window->XWindow);
    else
        FWaitingWindows.erase(WaitingPlaceOf(window));
}

void TX11WindowSystem::DestroyWindow(HWND window)
{
    if (!Owns(window))
        return;
    Window xwindow = window->XWindow;
    // The hooks run while the X window still exists, so the GL side can let go of it.
    DropRecord(window);
    if (xwindow)
        XDestroyWindow(FDisplay, xwindow);
}

bool TX11WindowSystem::Owns(const TBackendWindow* window) const
{
    if (!window)
        return false;
    if (window->XWindow)
        return FindWindow(window->XWindow) == window;
    return WaitingPlaceOf(window) != FWaitingWindows.end();
}

TX11WindowSystem::TWaitingWindows::const_iterator TX11WindowSystem::WaitingPlaceOf(const TBackendWindow* window) const
{
    return std::find_if(FWaitingWindows.begin(), FWaitingWindows.end(),
        [window](const auto& waiting) { return waiting.get() == window; });
}

std::vector<TBackendWindow*> TX11WindowSystem::ChildRecordsOf(const TBackendWindow* window) const
{
    std::vector<TBackendWindow*> children;
    for (const auto& [id, record] : FWindows)
        if (record->Parent == window)
            children.push_back(record.get());
    for (const auto& record : FWaitingWindows)
        if (record->Parent == window)
            children.push_back(record.get());
    return children;
}

bool TX11WindowSystem::MakeWaitingWindows(const TBackendWindow& window, bool all)
{
    const TBackendWindow* top = TopLevelOf(&window);
    std::vector<TBackendWindow*> batch;
    for (const auto& record : FWaitingWindows) {
        if (TopLevelOf(record.get()) != top)
            continue;
        batch.push_back(record.get());
        if (!all && record.get() == &window)
            break;
    }
    if (batch.empty())
        return true;
    // One bracket for all of them: one round trip. Parents come before their
    // children, and siblings in the order they were created, as they stack.
    // A top-level window is mapped by whoever shows it, after its properties.
    X11BeginErrorTrap();
    for (TBackendWindow* record : batch) {
        TX11Window made = CreateXWindow(*record, record->XVisual, record->Depth);
        record->XWindow = made.XWindow;
        record->XColormap = made.XColormap;
        if (record->CursorId != crDefault)
            SetWindowCursor(record, record->CursorId);
        if (record->Mapped && !record->TopLevel)
            MapXWindow(*record);
    }
    InternAtoms();
    if (X11EndErrorTrap() != 0) {
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
            DiscardXWindow(TX11Window { (*it)->XWindow, (*it)->XColormap });
            (*it)->XWindow = 0;
            (*it)->XColormap = 0;
        }
        return false;
    }
    // Whatever the server may still say of these only counts as an untrapped error.
    for (TBackendWindow* record : batch) {
        if (!record->TopLevel)
            continue;
        SetTopLevelProperties(*record);
        if (record->WaitingIcon) {
            SetWindowIcon(record, *record->WaitingIcon);
            record->WaitingIcon.reset();
        }
    }
    for (auto& record : FWaitingWindows)
        if (record && record->XWindow) {
            Window id = record->XWindow;
            FWindows.emplace(id, std::move(record));
        }
    FWaitingWindows.erase(std::remove(FWaitingWindows.begin(), FWaitingWindows.end(), nullptr), FWaitingWindows.end());
    return true;
}

bool TX11WindowSystem::ReplaceWindow(TBackendWindow* window, const XVisualInfo& visual)
{
    if (!Owns(window))
        return false;
    if (!window->XWindow) {
        // Nothing to replace yet: the window is made in the visual asked for.
        Visual* visualBefore = window->XVisual;
        int depthBefore = window->Depth;
        window->XVisual = visual.visual;
        window->Depth = visual.depth;
        if (MakeWaitingWindows(*window, false))
            return true;
        window->XVisual = visualBefore;
        window->Depth = depthBefore;
        return false;
    }
    TX11Window old { window->XWindow, window->XColormap };
    X11BeginErrorTrap();
    TX11Window replacement = CreateXWindow(*window, visual.visual, visual.depth);
    // A request with a reply: once it has come, so has any error of the
    // creation, and the bracket need not wait for the server again.
    TWindowProperties properties = ListProperties(old.XWindow);
    if (X11EndErrorTrap() != 0 || replacement.XWindow == 0) {
        DiscardXWindow(replacement);
        return false;
    }

    X11BeginErrorTrap();
    CopyProperties(old.XWindow, properties, replacement.XWindow);
    MoveChildren(old.XWindow, replacement.XWindow);
    // Take the old window's place in the stacking order, then let it go.
    Window stack[] = { old.XWindow, replacement.XWindow };
    XRestackWindows(FDisplay, stack, 2);
    AdoptXWindow(*window, replacement, visual);
    if (window->CursorId != crDefault)
        SetWindowCursor(window, window->CursorId);
    if (window->Mapped)
        MapXWindow(*window);
    // Inside the bracket, so that a caller's own bracket around all of this
    // finds every request answered and need not wait again.
    DiscardXWindow(old);
    X11EndErrorTrap();
    // A grab ends with its window: the replacement takes it over.
    if (window == FCapture)
        SetCapture(window);
    return true;
}

TWindowProperties TX11WindowSystem::ListProperties(Window window)
{
    int count = 0;
    Atom* atoms = XListProperties(FDisplay, window, &count);
    TWindowProperties properties(atoms, atoms + (atoms ? count : 0));
    if (atoms)
        XFree(atoms);
    return properties;
}

void TX11WindowSystem::CopyProperties(Window from, const TWindowProperties& properties, Window to)
{
    // Every property goes along (title, class, protocols, hints, icon).
    for (Atom property : properties) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(FDisplay, from, property, 0, 1 << 24, False, AnyPropertyType, &type, &format, &count,
                &remaining, &data)
                == Success
            && data) {
            XChangeProperty(FDisplay, to, property, type, format, PropModeReplace, data, static_cast<int>(count));
            XFree(data);
        }
    }
}

void TX11WindowSystem::MoveChildren(Window from, Window to)
{
    // The X children keep their places and their mapping.
    Window queryRoot = 0;
    Window queryParent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(FDisplay, from, &queryRoot, &queryParent, &children, &childCount))
        return;
    for (unsigned int i = 0; i < childCount; ++i) {
        int x = 0;
        int y = 0;
        if (TBackendWindow* child = FindWindow(children[i])) {
            x = X11Position(child->Left);
            y = X11Position(child->Top);
        } else {
            Window r = 0;
            unsigned int w = 0, h = 0, border = 0, depth = 0;
            XGetGeometry(FDisplay, children[i], &r, &x, &y, &w, &h, &border, &depth);
        }
        XReparentWindow(FDisplay, children[i], to, x, y);
    }
    if (children)
        XFree(children);
}

void TX11WindowSystem::AdoptXWindow(TBackendWindow& window, const TX11Window& replacement, const XVisualInfo& visual)
{
    // The Xft drawing object belongs to the old drawable; the next text makes a new one.
    X11DropXftDrawable(window);
    auto node = FWindows.extract(window.XWindow);
    node.key() = replacement.XWindow;
    FWindows.insert(std::move(node));
    window.XWindow = replacement.XWindow;
    window.XColormap = replacement.XColormap;
    window.XVisual = visual.visual;
    window.Depth = visual.depth;
}

bool ReplaceX11Window(TBackendWindow* window, const XVisualInfo& visual)
{
    return X11Connected() && X11WindowSystem().ReplaceWindow(window, visual);
}

Window X11WindowOf(TBackendWindow* window)
{
    if (!X11Connected() || !X11WindowSystem().Owns(window))
        return 0;
    if (!window->XWindow)
        X11WindowSystem().MakeWaitingWindows(*window, false);
    return window->XWindow;
}

void SetX11WindowDestroyHook(TWindowDestroyHook hook) { DestroyHook = hook; }
