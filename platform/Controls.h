// Controls: geometry, parent, visibility, cursor, caption, colour, font,
// alignment; windowed controls with their window handle; custom controls that paint.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "WindowSystem.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
    void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
    void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
    void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect { FLeft, FTop, SaturatedSum(FLeft, FWidth), SaturatedSum(FTop, FHeight) }; }
    virtual TRect ClientRect() const { return TRect { 0, 0, FWidth, FHeight }; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    TCursor Cursor() const { return FCursor; }
    virtual void SetCursor(TCursor cursor);
    const std::string& Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& caption);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor color);
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool parentFont);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    TNotifyEvent OnResize;

    // Scales geometry and font from the resolution the layout was made at.
    virtual void ScaleBy(int multiplier, int divider);
    virtual void Invalidate();

    DECLARE_CLASS_INFO();

protected:
    // Called when the control's size has changed (and when its window first
    // gets its size); raises OnResize.
    virtual void Resize();
    virtual void FontChanged();
    // The parent's font changed; a control that takes its parent's font follows.
    void ParentFontChanged();

    struct TBoundsChange {
        bool Moved;
        bool Resized;
    };
    // Takes new bounds without acting on them and says what they changed.
    TBoundsChange StoreBounds(int left, int top, int width, int height);

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;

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

// A control with a window of its own, created on demand.
class TWinControl : public TControl, protected IWindowEventSink {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // The window handle, creating the window (and the parent's, first) if it
    // does not exist yet. Raises EInvalidOperation "Control '%s' has no parent
    // window" where there is neither a parent nor a parent window.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    // A window outside this widget layer to host the control in.
    HWND ParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND window);

    const std::vector<TControl*>& Controls() const { return FControls; }
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order) { FTabOrder = order; }

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void SetCursor(TCursor cursor) override;
    void SetColor(TColor color) override;
    void ScaleBy(int multiplier, int divider) override;
    void Invalidate() override;
    void FontChanged() override;
    // Lays out the children that have an Align other than alNone.
    void Realign();
    // Hands a key to the control as if it had been pressed while it had the focus.
    void PerformKeyDown(TVirtualKey& key, TShiftState shift) { KeyDown(key, shift); }

    DECLARE_CLASS_INFO();

protected:
    virtual void CreateHandle();
    virtual void DestroyHandle();
    virtual TWindowParams CreateParams();
    // Top-level windows (forms) have no parent window and need none.
    virtual bool IsTopLevel() const { return false; }

    // Keyboard: raises the stored key-down event.
    virtual void KeyDown(TVirtualKey& key, TShiftState shift);
    virtual void KeyUp(TVirtualKey& key, TShiftState shift);
    // The key-down event storage; published under whatever name a subclass chooses.
    TKeyEvent FOnKeyDown;
    TKeyEvent FOnKeyUp;

    // Mouse: raise the stored events, which a subclass publishes if it
    // offers them. DoMouseWheel returns Handled; a turn nobody handles goes
    // no further.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    TMouseEvent FOnMouseDown;
    TMouseEvent FOnMouseUp;
    TMouseMoveEvent FOnMouseMove;
    TMouseWheelEvent FOnMouseWheel;

    // IWindowEventSink
    void WindowPaint() override;
    void WindowConfigured(int left, int top, int width, int height) override;
    void WindowCloseRequested() override;
    // Forgets the handle; the next Handle() makes a new window.
    void WindowDestroyed() override;
    void WindowKeyDown(TVirtualKey key, TShiftState shift) override;
    void WindowKeyUp(TVirtualKey key, TShiftState shift) override;
    void WindowMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WindowMouseMove(TShiftState shift, int x, int y) override;
    void WindowMouseWheel(int delta, TShiftState shift, int x, int y) override;

    // Painting entry for subclasses with a canvas.
    virtual void PaintWindow();
    // A control is leaving this one's tree (to another parent, or destroyed),
    // still in place; passed up to the top, where a form lets go of it.
    virtual void ControlRemoving(TControl* control);
    // Child controls go with their parent, whoever owns them.
    void Destroying() override;

private:
    void AlignControls();

    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    std::vector<TControl*> FControls;
    int FTabOrder = -1;
    bool FAligning = false;
};

// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);

    TCanvas& Canvas() { return FCanvas; }

    DECLARE_CLASS_INFO();

protected:
    virtual void Paint();
    void PaintWindow() override;

private:
    TCanvas FCanvas;
};
