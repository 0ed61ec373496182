/// \file
/// Panels: a flat or bevelled face with a one-line caption.
#pragma once

#include "Controls.h"

/// How one bevel frame of a panel looks; each ring is a pixel wide.
enum class TBevelCut {
    bvNone, ///< No frame.
    bvLowered, ///< Sunken: shadow at the top and left, highlight at the bottom and right.
    bvRaised, ///< Raised: highlight at the top and left, shadow at the bottom and right.
    bvSpace, ///< A frame in the panel's own Color: a margin.
};

/// A panel's face and properties, for subclasses; TPanel publishes them.
class TCustomPanel : public TCustomControl {
public:
    /// A panel 185 by 41 pixels at (0, 0), raised, caption centred.
    explicit TCustomPanel(TComponent* owner);

    /// The outer frame (bvRaised by default).
    TBevelCut BevelOuter() const { return FBevelOuter; }
    /// Sets BevelOuter and repaints.
    void SetBevelOuter(TBevelCut bevel);
    /// The frame inside the outer one (bvNone by default).
    TBevelCut BevelInner() const { return FBevelInner; }
    /// Sets BevelInner and repaints.
    void SetBevelInner(TBevelCut bevel);
    /// How many pixel rings each frame has (1 by default; layouts allow 1 to 64).
    int BevelWidth() const { return FBevelWidth; }
    /// Sets BevelWidth and repaints.
    void SetBevelWidth(int width);
    /// Where the caption goes across the face (taCenter by default).
    TAlignment Alignment() const { return FAlignment; }
    /// Sets Alignment and repaints.
    void SetAlignment(TAlignment alignment);

    /// The class's description, for layouts; it publishes nothing of its own.
    DECLARE_CLASS_INFO();

protected:
    /// The standard face: bevel frames, the background in Color, and the
    /// caption on one line, centred vertically, placed by Alignment.
    void Paint() override;

private:
    void DrawBevel(TRect& rect, TBevelCut bevel);

    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    TBevelCut FBevelInner = TBevelCut::bvNone;
    int FBevelWidth = 1;
    TAlignment FAlignment = TAlignment::taCenter;
};

/// A panel as stored layouts name it: TCustomPanel with its properties
/// (and Align, Caption, Color, Font, TabOrder, Visible, OnResize) published.
class TPanel : public TCustomPanel {
public:
    /// A panel with TCustomPanel's defaults.
    explicit TPanel(TComponent* owner);

    /// The class's published properties and events, by name, for layouts.
    DECLARE_CLASS_INFO();
};
