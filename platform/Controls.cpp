/*
 * Keeps a tree of controls placed, fonted and, where they have windows, in step with the window
 * system. Setters store a value, then pass it on: a size change leads to Realign and Resize, a
 * font change runs down to the children that follow their parent's font. Windows are made on
 * demand by Handle, parent before child, and destroyed child before parent. Events from a window
 * come back through the Window... methods, which update the stored state and call the overridable
 * handlers. FAligning and the Destroying state stop layout from re-entering itself or running
 * during teardown.
 */
#include "Controls.h"

#include "Messages.h"

#include <algorithm>

namespace {
// Rounds halves away from zero, the same way for both signs: 13 * 3 / 2 gives (39 + 1) / 2 = 20,
// and -13 gives (-39 - 1) / 2 = -20. The divider must be positive. The product is taken in long
// long, so it cannot overflow before the result is saturated.
int ScaleRounded(int value, int multiplier, int divider)
{
    long long product = static_cast<long long>(value) * multiplier;
    long long half = divider / 2;
    return SaturatedInt(product >= 0 ? (product + half) / divider : (product - half) / divider);
}
}

TControl::TControl(TComponent* owner)
    : TComponent(owner)
{
    FFont.OnChange = [this] { FontChanged(); };
}

TControl::~TControl()
{
    // Cut off first, so that no later font change calls into a control that is being destroyed.
    FFont.OnChange = nullptr;
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent)
{
    // Without this return, setting the same parent again would move the control to the end of the
    // child list and cost it its window.
    if (parent == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

TControl::TBoundsChange TControl::StoreBounds(int left, int top, int width, int height)
{
    // The comparison has to come before the assignments below, which overwrite the old bounds.
    TBoundsChange change { left != FLeft || top != FTop, width != FWidth || height != FHeight };
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    return change;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (StoreBounds(left, top, width, height).Resized)
        Resize();
    // When the parent's own layout made this call, its FAligning flag turns the Realign into
    // nothing, so the two do not recurse.
    if (FParent && FAlign != TAlign::alNone)
        FParent->Realign();
}

void TControl::SetVisible(bool visible)
{
    FVisible = visible;
    if (FParent)
        FParent->Realign();
}

void TControl::SetCursor(TCursor cursor) { FCursor = cursor; }

void TControl::SetCaption(const std::string& caption)
{
    if (caption != FCaption) {
        FCaption = caption;
        Invalidate();
    }
}

void TControl::SetColor(TColor color)
{
    if (color != FColor) {
        FColor = color;
        Invalidate();
    }
}

void TControl::SetParentFont(bool parentFont)
{
    FParentFont = parentFont;
    // Switching the flag off leaves the font as it is. Switching it on without a parent only
    // records the wish; InsertControl fetches the font later.
    if (parentFont)
        ParentFontChanged();
}

void TControl::SetAlign(TAlign align)
{
    FAlign = align;
    if (FParent)
        FParent->Realign();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent)
        return;
    // Taking the parent's font is not a change of our own: ParentFont stays set.
    FFont.OnChange = nullptr;
    // With the handler detached, Assign reports nothing, so FontChanged runs just once, from the
    // explicit call below.
    FFont.Assign(FParent->Font());
    FFont.OnChange = [this] { FontChanged(); };
    FontChanged();
    // FontChanged has just cleared the flag, as it does for a change of the control's own font, so
    // it is set again here.
    FParentFont = true;
}

void TControl::FontChanged()
{
    FParentFont = false;
    Invalidate();
}

void TControl::Resize() { OnResize(this); }

void TControl::ScaleBy(int multiplier, int divider)
{
    // A control that follows its parent gets the scaled font from there. Scaling it here as well
    // would enlarge it twice and clear ParentFont.
    if (!FParentFont)
        FFont.SetHeight(ScaleRounded(FFont.Height(), multiplier, divider));
    SetBounds(ScaleRounded(FLeft, multiplier, divider), ScaleRounded(FTop, multiplier, divider), ScaleRounded(FWidth, multiplier, divider),
        ScaleRounded(FHeight, multiplier, divider));
}

void TControl::Invalidate() {}

// Every control's layout starts with its bounds; each concrete class adds the
// other properties it offers, in its own order.
DEFINE_CLASS_INFO(TControl, TComponent,
    .Properties = {
        IntegerProperty("Left", &TControl::Left, &TControl::SetLeft),
        IntegerProperty("Top", &TControl::Top, &TControl::SetTop),
        IntegerProperty("Width", &TControl::Width, &TControl::SetWidth),
        IntegerProperty("Height", &TControl::Height, &TControl::SetHeight),
    })

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner)
{
}

TWinControl::~TWinControl()
{
    // Set here too for a control that was not deleted (one on the stack):
    // nothing is realigned from now on, so no child handler is called back
    // into a derived class that is already gone.
    SetState(TComponentStateFlag::Destroying, true);
    // Child controls go with their parent, before its window, whoever owns them.
    while (!FControls.empty()) {
        // Detached before the delete, so the child's destructor finds no parent to leave, and the
        // list shrinks on each pass.
        TControl* child = FControls.back();
        RemoveControl(child);
        delete child;
    }
    DestroyHandle();
}

HWND TWinControl::Handle()
{
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

void TWinControl::SetParentWindow(HWND window)
{
    if (window == FParentWindow)
        return;
    // The old window goes at once, but the new one is left to the next Handle call, which reads
    // FParentWindow.
    DestroyHandle();
    FParentWindow = window;
}

void TWinControl::InsertControl(TControl* control)
{
    // Expects a control that has no parent; SetParent takes it out of the old one first. FParent
    // must be set before ParentFontChanged, which reads the font through it.
    FControls.push_back(control);
    control->FParent = this;
    control->ParentFontChanged();
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed && FHandle)
        windowed->Handle();
    Realign();
}

void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end())
        return;
    // Called while the control is still linked, so overrides can look at its place in the tree.
    // They must leave FControls alone, because the iterator found above is used afterwards.
    ControlRemoving(control);
    FControls.erase(it);
    control->FParent = nullptr;
    // For a control in its TControl destructor this cast gives null; its windowed part is gone by
    // then and has already destroyed the window.
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
        windowed->DestroyHandle();
    Realign();
}

TSize TWinControl::WindowSize() const { return TSize { std::max(1, FWidth), std::max(1, FHeight) }; }

TWindowParams TWinControl::CreateParams()
{
    TWindowParams params;
    params.Left = FLeft;
    params.Top = FTop;
    TSize size = WindowSize();
    params.Width = size.Width;
    params.Height = size.Height;
    params.Background = ColorToRgb(Color());
    params.Title = Caption();
    return params;
}

void TWinControl::CreateHandle()
{
    TWindowParams params = CreateParams();
    if (!IsTopLevel()) {
        if (!Parent() && !FParentWindow)
            throw EInvalidOperation(LayerMessage(TMessageId::NoParentWindow, ComponentReference(*this)));
        // If the parent has no window yet, its CreateHandle calls Handle on its children, which
        // enters this method a second time for this control. That inner call finds the parent's
        // handle set and makes the window.
        params.Parent = Parent() ? Parent()->Handle() : FParentWindow;
        // Making the parent's window made its children's, this one's among
        // them: a second would be left behind, unseen and never destroyed.
        if (FHandle)
            return;
    }
    TWindowSystem& ws = WindowSystem();
    // FHandle is set before the children are visited below: they ask for this handle as their
    // parent, and would start another creation if it were still null.
    FHandle = ws.CreateBackendWindow(params, this);
    if (!FHandle)
        throw EWindowSystemError(LayerMessage(TMessageId::WindowCreationFailed, ComponentReference(*this)));
    if (Cursor() != crDefault)
        ws.SetWindowCursor(FHandle, Cursor());
    for (TControl* child : FControls)
        if (auto* windowed = dynamic_cast<TWinControl*>(child))
            windowed->Handle();
    // Shown only after the children's windows exist. A top-level window is left for its own class
    // to show.
    if (!IsTopLevel() && Visible())
        ws.ShowWindow(FHandle, true);
    // The window has its size now, as if it had just been resized; a
    // window manager's frame may have left less room for aligned children.
    Realign();
    Resize();
}

void TWinControl::DestroyHandle()
{
    if (!FHandle)
        return;
    for (TControl* child : FControls)
        if (auto* windowed = dynamic_cast<TWinControl*>(child))
            windowed->DestroyHandle();
    HWND handle = FHandle;
    // Cleared before the window system is called, so code that runs during the destruction sees a
    // control without a window.
    FHandle = nullptr;
    WindowSystem().DestroyWindow(handle);
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    TBoundsChange change = StoreBounds(left, top, width, height);
    if (FHandle && (change.Resized || change.Moved)) {
        // The stored size may be 0 while the window keeps at least a pixel: a control set to 0 by
        // 0 has a 1 by 1 window.
        TSize size = WindowSize();
        WindowSystem().SetWindowBounds(FHandle, left, top, size.Width, size.Height);
    }
    // Aligned children are in their new places before OnResize looks at them.
    if (change.Resized) {
        Realign();
        // Without a window the size change is not reported here; CreateHandle calls Resize once
        // when the window is made.
        if (FHandle)
            Resize();
    }
    if (Parent() && Align() != TAlign::alNone)
        Parent()->Realign();
}

void TWinControl::SetVisible(bool visible)
{
    if (visible == Visible())
        return;
    // The parent lays out first, so an aligned control is already in its new place when its window
    // appears.
    TControl::SetVisible(visible);
    if (FHandle && !IsTopLevel())
        WindowSystem().ShowWindow(FHandle, visible);
}

void TWinControl::SetCursor(TCursor cursor)
{
    TControl::SetCursor(cursor);
    if (FHandle)
        WindowSystem().SetWindowCursor(FHandle, cursor);
}

void TWinControl::SetColor(TColor color)
{
    // Runs before the base method, which stores the colour and would make this comparison useless.
    // The repaint it asks for then meets the new background.
    if (FHandle && color != Color())
        WindowSystem().SetWindowBackground(FHandle, ColorToRgb(color));
    TControl::SetColor(color);
}

void TWinControl::ScaleBy(int multiplier, int divider)
{
    // This control goes first, so its font reaches the children before they scale. Aligned
    // children may overshoot for a moment: doubling a 400 wide parent stretches an alTop child to
    // 800, its own scaling makes that 1600, and the Realign that follows brings it back to 800.
    TControl::ScaleBy(multiplier, divider);
    for (TControl* child : FControls)
        child->ScaleBy(multiplier, divider);
}

void TWinControl::Invalidate()
{
    if (FHandle)
        WindowSystem().InvalidateWindow(FHandle);
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* child : FControls)
        child->ParentFontChanged();
}

void TWinControl::Destroying()
{
    // A control can be reached through its owner as well as its parent; the second visit ends
    // here.
    if (HasState(TComponentStateFlag::Destroying))
        return;
    TControl::Destroying();
    for (TControl* child : FControls)
        child->Destroying();
}

void TWinControl::Realign()
{
    // Placing an aligned child calls its SetBounds, which asks this parent to realign again; the
    // flag ends that loop.
    if (FAligning || HasState(TComponentStateFlag::Destroying))
        return;
    FAligning = true;
    AlignControls();
    FAligning = false;
}

void TWinControl::AlignControls()
{
    // The room still free, cut down by each edge child. In a 400 by 300 area, an alTop child 30
    // high leaves top at 30, an alLeft child 100 wide then gets (0, 30) at 100 by 270, and
    // alClient gets (100, 30) at 300 by 270.
    TRect free = ClientRect();
    auto place = [&](TAlign align) {
        for (TControl* c : FControls) {
            if (c->Align() != align || !c->Visible())
                continue;
            switch (align) {
            case TAlign::alTop:
                c->SetBounds(free.Left, free.Top, free.Width(), c->Height());
                // Height is read again after SetBounds, which is virtual, so the room taken is
                // what the child really kept.
                free.Top = SaturatedSum(free.Top, c->Height());
                break;
            case TAlign::alBottom:
                c->SetBounds(free.Left, SaturatedDifference(free.Bottom, c->Height()), free.Width(), c->Height());
                free.Bottom = SaturatedDifference(free.Bottom, c->Height());
                break;
            case TAlign::alLeft:
                c->SetBounds(free.Left, free.Top, c->Width(), free.Height());
                free.Left = SaturatedSum(free.Left, c->Width());
                break;
            case TAlign::alRight:
                c->SetBounds(SaturatedDifference(free.Right, c->Width()), free.Top, c->Width(), free.Height());
                free.Right = SaturatedDifference(free.Right, c->Width());
                break;
            case TAlign::alClient:
                // The edges can take more than there is: 200 at the top and 200 at the bottom of a
                // height of 300 leave -100, which becomes 0. The free room is not reduced, so
                // several alClient children share one place.
                c->SetBounds(free.Left, free.Top, std::max(0, free.Width()), std::max(0, free.Height()));
                break;
            case TAlign::alNone:
                break;
            }
        }
    };
    for (TAlign align : { TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient })
        place(align);
}

void TWinControl::KeyDown(TVirtualKey& key, TShiftState shift) { FOnKeyDown(this, key, shift); }

void TWinControl::KeyUp(TVirtualKey& key, TShiftState shift) { FOnKeyUp(this, key, shift); }

void TWinControl::WindowPaint() { PaintWindow(); }

void TWinControl::PaintWindow() {}

void TWinControl::ControlRemoving(TControl* control)
{
    if (Parent())
        Parent()->ControlRemoving(control);
}

void TWinControl::WindowConfigured(int left, int top, int width, int height)
{
    // Stores the bounds without going through SetBounds, which would send the window's own report
    // back to it as a request.
    if (StoreBounds(left, top, width, height).Resized) {
        Realign();
        Resize();
    }
}

void TWinControl::WindowCloseRequested() {}

void TWinControl::WindowDestroyed() { FHandle = nullptr; }

// The key here is this call's own copy, so a handler that changes it through the reference does
// not affect the caller.
void TWinControl::WindowKeyDown(TVirtualKey key, TShiftState shift) { KeyDown(key, shift); }

void TWinControl::WindowKeyUp(TVirtualKey key, TShiftState shift) { KeyUp(key, shift); }

void TWinControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    FOnMouseDown(this, button, shift, x, y);
}

void TWinControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    FOnMouseUp(this, button, shift, x, y);
}

void TWinControl::MouseMove(TShiftState shift, int x, int y) { FOnMouseMove(this, shift, x, y); }

bool TWinControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // Stays false unless a handler sets it, so a wheel turn with no handler counts as unhandled.
    bool handled = false;
    FOnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

void TWinControl::WindowMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Held until the button is up, so a drag that leaves the control goes on
    // reporting to it. Taken before the handler runs: it may destroy us.
    if (FHandle)
        WindowSystem().SetCapture(FHandle);
    MouseDown(button, shift, x, y);
}

void TWinControl::WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TWindowSystem& ws = WindowSystem();
    // Another window may have taken the capture since the button went down, so only one held by
    // this window is released, and that before the handler runs.
    if (FHandle && ws.GetCapture() == FHandle)
        ws.ReleaseCapture();
    MouseUp(button, shift, x, y);
}

void TWinControl::WindowMouseMove(TShiftState shift, int x, int y) { MouseMove(shift, x, y); }

void TWinControl::WindowMouseWheel(int delta, TShiftState shift, int x, int y)
{
    DoMouseWheel(shift, delta, TPoint { x, y });
}

DEFINE_CLASS_INFO(TWinControl, TControl)

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner)
{
}

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow()
{
    // Handle makes the window if there is none. Font, pen and brush are set anew for each paint,
    // so nothing Paint changed carries over to the next.
    FCanvas.SetHandle(Handle());
    FCanvas.Font.Assign(Font());
    FCanvas.Pen = TPen {};
    FCanvas.Brush = TBrush { Color(), TBrushStyle::bsSolid };
    try {
        Paint();
    } catch (...) {
        FCanvas.SetHandle(nullptr);
        throw;
    }
    FCanvas.SetHandle(nullptr);
}

DEFINE_CLASS_INFO(TCustomControl, TWinControl)
