/// \file
/// Controls: geometry, parent, visibility, cursor, caption, colour, font,
/// alignment; windowed controls with their window handle; custom controls that paint.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "WindowSystem.h"

#include <cstdint>
#include <string>
#include <vector>

/// Where a parent places a child: along one of its edges, in what is left,
/// or where the child's own bounds say. The parent places its alTop
/// children first (in their order), then alBottom, alLeft, alRight, and
/// alClient last; each edge takes what it needs from the room still free.
enum class TAlign {
    alNone, ///< At its own bounds (the default).
    alTop, ///< Along the top edge at its own height, the full free width.
    alBottom, ///< Along the bottom edge at its own height, the full free width.
    alLeft, ///< Along the left edge at its own width, the full free height.
    alRight, ///< Along the right edge at its own width, the full free height.
    alClient, ///< All the room the edges left.
};
/// Where text goes across the width it has.
enum class TAlignment {
    taLeftJustify, ///< Against the left edge.
    taRightJustify, ///< Against the right edge.
    taCenter, ///< Centred.
};

class TWinControl;

/// A visual component: its bounds in its parent's client coordinates, its
/// parent, and the attributes every control has. TWinControl gives a
/// control a window of its own.
class TControl : public TComponent {
public:
    /// A visible control at (0, 0), 0 by 0, with no parent, owned by owner.
    explicit TControl(TComponent* owner);
    ~TControl() override;

    /// The windowed control this one is placed in; null for none.
    TWinControl* Parent() const { return FParent; }
    /// Moves the control into parent's children (out of its previous parent's);
    /// null takes it out of its parent.
    virtual void SetParent(TWinControl* parent);

    /// The left edge in the parent's client coordinates, in pixels.
    int Left() const { return FLeft; }
    /// The top edge in the parent's client coordinates, in pixels.
    int Top() const { return FTop; }
    /// The width in pixels.
    int Width() const { return FWidth; }
    /// The height in pixels.
    int Height() const { return FHeight; }
    /// Sets Left through SetBounds.
    void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
    /// Sets Top through SetBounds.
    void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
    /// Sets Width through SetBounds.
    void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
    /// Sets Height through SetBounds.
    void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }
    /// Takes new bounds: a change of size calls Resize, and an aligned control
    /// has its parent lay its children out again.
    virtual void SetBounds(int left, int top, int width, int height);
    /// The bounds as a rectangle in the parent's client coordinates (right and
    /// bottom excluded).
    TRect BoundsRect() const { return TRect { FLeft, FTop, SaturatedSum(FLeft, FWidth), SaturatedSum(FTop, FHeight) }; }
    /// The area children and painting use, in the control's own coordinates:
    /// the whole control, at the origin.
    virtual TRect ClientRect() const { return TRect { 0, 0, FWidth, FHeight }; }

    /// Whether the control shows (true by default); a hidden one takes no room
    /// in its parent's alignment.
    bool Visible() const { return FVisible; }
    /// Sets Visible; the parent lays its children out again.
    virtual void SetVisible(bool visible);
    /// The pointer shape over the control (crDefault by default).
    TCursor Cursor() const { return FCursor; }
    /// Sets Cursor.
    virtual void SetCursor(TCursor cursor);
    /// The control's text (a form's title, a panel's caption); empty by default.
    const std::string& Caption() const { return FCaption; }
    /// Sets Caption; a change repaints.
    virtual void SetCaption(const std::string& caption);
    /// The background colour (clBtnFace by default).
    TColor Color() const { return FColor; }
    /// Sets Color; a change repaints.
    virtual void SetColor(TColor color);
    /// The font of the control's text; changing it repaints and clears ParentFont.
    TFont& Font() { return FFont; }
    /// The font of the control's text.
    const TFont& Font() const { return FFont; }
    /// Whether the control takes its parent's font, and follows it when it
    /// changes (true by default); changing the control's own font clears it.
    bool ParentFont() const { return FParentFont; }
    /// Sets ParentFont; setting it takes the parent's font at once, if there
    /// is a parent.
    void SetParentFont(bool parentFont);
    /// Where the parent places the control (alNone by default).
    TAlign Align() const { return FAlign; }
    /// Sets Align; the parent lays its children out again.
    void SetAlign(TAlign align);

    /// Raised after the control's size changed (and when its window first gets
    /// its size), aligned children already in their new places.
    TNotifyEvent OnResize;

    /// Scales geometry, and a font of its own, from the resolution the layout
    /// was made at: each value times multiplier over divider, rounded.
    virtual void ScaleBy(int multiplier, int divider);
    /// Asks for the control to be painted again; a control without a window
    /// of its own has nothing to repaint here.
    virtual void Invalidate();

    /// The class's published properties and events, by name, for layouts.
    DECLARE_CLASS_INFO();

protected:
    /// Called when the control's size has changed (and when its window first
    /// gets its size); raises OnResize.
    virtual void Resize();
    /// Called after the font changed: clears ParentFont and repaints.
    virtual void FontChanged();
    /// The parent's font changed; a control that takes its parent's font follows.
    void ParentFontChanged();

    /// What new bounds changed.
    struct TBoundsChange {
        bool Moved; ///< Left or Top differ.
        bool Resized; ///< Width or Height differ.
    };
    /// Takes new bounds without acting on them and says what they changed.
    TBoundsChange StoreBounds(int left, int top, int width, int height);

    // The stored bounds, in pixels; subclasses that take geometry from their
    // window store it here.
    int FLeft = 0; ///< Left, stored.
    int FTop = 0; ///< Top, stored.
    int FWidth = 0; ///< Width, stored.
    int FHeight = 0; ///< Height, stored.

private:
    TWinControl* FParent = nullptr;
    bool FVisible = true;
    TCursor FCursor = crDefault;
    std::string FCaption;
    TColor FColor = clBtnFace;
    TFont FFont;
    bool FParentFont = true;
    TAlign FAlign = TAlign::alNone;

    friend class TWinControl;
};

/// A control with a window of its own, created on demand, that holds child
/// controls and lays out the aligned ones.
class TWinControl : public TControl, protected IWindowEventSink {
public:
    /// A windowed control with no window yet, owned by owner.
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    /// The window handle, creating the window (and the parent's, first) if it
    /// does not exist yet. Raises EInvalidOperation "Control '%s' has no parent
    /// window" where there is neither a parent nor a parent window.
    HWND Handle();
    /// Whether the window exists, without making it.
    bool HandleAllocated() const { return FHandle != nullptr; }
    /// A window outside this widget layer to host the control in; null for none.
    HWND ParentWindow() const { return FParentWindow; }
    /// Sets ParentWindow; a window the control already has is destroyed, and
    /// the next Handle() makes one in the new parent window. Null: none.
    void SetParentWindow(HWND window);

    /// The child controls, in the order they were inserted.
    const std::vector<TControl*>& Controls() const { return FControls; }
    /// The number of child controls.
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    /// Makes this the control's parent (SetParent calls it): it goes last,
    /// takes this one's font if it has ParentFont, gets its window if this one
    /// has a window, and the children are laid out again.
    void InsertControl(TControl* control);
    /// Takes a child out (it then has no parent, and no window); one that is
    /// not a child is ignored. The children are laid out again.
    void RemoveControl(TControl* control);

    /// The control's place in its parent's keyboard order, as layouts store
    /// it; -1 (the default) for none. Stored only: it moves no focus.
    int TabOrder() const { return FTabOrder; }
    /// Sets TabOrder.
    void SetTabOrder(int order) { FTabOrder = order; }

    /// Takes new bounds and moves the window (sizes below 1 become 1); a change
    /// of size lays the children out, then calls Resize if there is a window;
    /// an aligned control has its parent lay its children out again.
    void SetBounds(int left, int top, int width, int height) override;
    /// Sets Visible and shows or hides the window (a top-level one is the
    /// subclass's to show).
    void SetVisible(bool visible) override;
    /// Sets Cursor and the window's pointer shape.
    void SetCursor(TCursor cursor) override;
    /// Sets Color and the window's background; a change repaints.
    void SetColor(TColor color) override;
    /// Scales this control, then every child.
    void ScaleBy(int multiplier, int divider) override;
    /// Asks the window system to paint the window again; nothing without a window.
    void Invalidate() override;
    /// Clears ParentFont, repaints, and passes the font to the children that
    /// take their parent's.
    void FontChanged() override;
    /// Lays out the visible children that have an Align other than alNone;
    /// nothing while the control is being destroyed.
    void Realign();
    /// Hands a key to the control as if it had been pressed while it had the focus.
    void PerformKeyDown(TVirtualKey& key, TShiftState shift) { KeyDown(key, shift); }

    /// The class's published properties and events, by name, for layouts.
    DECLARE_CLASS_INFO();

protected:
    /// Makes the window from CreateParams, in the parent's window (made first)
    /// or ParentWindow, then the children's windows, shows it if Visible, lays
    /// the children out and calls Resize. Raises EInvalidOperation without a
    /// parent window, EWindowSystemError if the window system makes none.
    virtual void CreateHandle();
    /// Destroys the children's windows, then this one's; nothing without a window.
    virtual void DestroyHandle();
    /// What the window is made with: the bounds (sizes at least 1), Color as
    /// the background and Caption as the title.
    virtual TWindowParams CreateParams();
    /// The size of the control's window: the control's, at least a pixel. A
    /// control whose window cannot be as large as it (a GL drawable) holds
    /// the window smaller here and sets it again when the bound changes.
    virtual TSize WindowSize() const;
    /// Top-level windows (forms) have no parent window and need none.
    virtual bool IsTopLevel() const { return false; }

    /// Keyboard: raises the stored key-down event.
    virtual void KeyDown(TVirtualKey& key, TShiftState shift);
    /// Keyboard: raises the stored key-up event.
    virtual void KeyUp(TVirtualKey& key, TShiftState shift);
    /// The key-down event storage; published under whatever name a subclass chooses.
    TKeyEvent FOnKeyDown;
    /// The key-up event storage; published under whatever name a subclass chooses.
    TKeyEvent FOnKeyUp;

    // Mouse: raise the stored events, which a subclass publishes if it
    // offers them. (x, y) are in client coordinates.
    /// Mouse: raises the stored button-down event.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    /// Mouse: raises the stored button-up event.
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    /// Mouse: raises the stored pointer-move event.
    virtual void MouseMove(TShiftState shift, int x, int y);
    /// Mouse: raises the stored wheel event (wheelDelta in WheelDelta units a
    /// notch, positive turned away from the user) and returns its Handled; a
    /// turn nobody handles goes no further.
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    TMouseEvent FOnMouseDown; ///< The button-down event storage, for a subclass to publish.
    TMouseEvent FOnMouseUp; ///< The button-up event storage, for a subclass to publish.
    TMouseMoveEvent FOnMouseMove; ///< The pointer-move event storage, for a subclass to publish.
    TMouseWheelEvent FOnMouseWheel; ///< The wheel event storage, for a subclass to publish.

    // IWindowEventSink: what the control's window reports.
    /// The window must be drawn again: PaintWindow.
    void WindowPaint() override;
    /// The window manager moved or resized the window: the bounds are stored
    /// and, if the size changed, the children laid out and Resize called.
    void WindowConfigured(int left, int top, int width, int height) override;
    /// The user asked to close the window: ignored here (a form closes).
    void WindowCloseRequested() override;
    /// Someone else destroyed the window: forgets the handle; the next
    /// Handle() makes a new window.
    void WindowDestroyed() override;
    /// A key went down (top-level windows hear them, whichever of their
    /// windows has the focus): KeyDown.
    void WindowKeyDown(TVirtualKey key, TShiftState shift) override;
    /// A key came up (heard as key-downs are): KeyUp.
    void WindowKeyUp(TVirtualKey key, TShiftState shift) override;
    /// A button went down over the window: takes the pointer capture until it
    /// is up, so a drag that leaves the control still reports to it, then MouseDown.
    void WindowMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    /// A button came up: releases the capture this window holds, then MouseUp.
    void WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    /// The pointer moved over the window (or anywhere, with the capture): MouseMove.
    void WindowMouseMove(TShiftState shift, int x, int y) override;
    /// The wheel turned over the window: DoMouseWheel, (x, y) in client coordinates.
    void WindowMouseWheel(int delta, TShiftState shift, int x, int y) override;

    /// Painting entry for subclasses with a canvas; draws nothing here.
    virtual void PaintWindow();
    /// A control is leaving this one's tree (to another parent, or destroyed),
    /// still in place; passed up to the top, where a form lets go of it.
    virtual void ControlRemoving(TControl* control);
    /// Child controls go with their parent, whoever owns them: sets
    /// Destroying here and in every child.
    void Destroying() override;

private:
    void AlignControls();

    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    std::vector<TControl*> FControls;
    int FTabOrder = -1;
    bool FAligning = false;
};

/// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
public:
    /// A custom control with no window yet, owned by owner.
    explicit TCustomControl(TComponent* owner);

    /// What Paint draws on; it has the control's window only while Paint runs.
    TCanvas& Canvas() { return FCanvas; }

    /// The class's published properties and events, by name, for layouts.
    DECLARE_CLASS_INFO();

protected:
    /// Draws the control on Canvas, whose pen is the default one, brush the
    /// control's Color and font the control's Font. Draws nothing here.
    virtual void Paint();
    /// Readies the canvas on the window and calls Paint; the canvas lets go
    /// of the window afterwards, also when Paint throws.
    void PaintWindow() override;

private:
    TCanvas FCanvas;
};
