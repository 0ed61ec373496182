// Panels: a flat or bevelled face with a one-line caption.
#pragma once

#include "Controls.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* owner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut bevel);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int width);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);

    DECLARE_CLASS_INFO();

protected:
    // The standard face: bevel frames, the background in Color, and the
    // caption on one line, centred vertically, placed by Alignment.
    void Paint() override;

private:
    void DrawBevel(TRect& rect, TBevelCut bevel);

    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    TBevelCut FBevelInner = TBevelCut::bvNone;
    int FBevelWidth = 1;
    TAlignment FAlignment = TAlignment::taCenter;
};

class TPanel : public TCustomPanel {
public:
    explicit TPanel(TComponent* owner);

    DECLARE_CLASS_INFO();
};
