/*
 * Draws a panel's face and registers TPanel with the properties a layout can set. The setters
 * store a value and invalidate, so the change shows at the next paint. Paint hands one rectangle
 * through both bevels, each shrinking it, then fills what is left and places the caption inside
 * it.
 */
#include "ExtCtrls.h"

#include "ControlProperties.h"

TCustomPanel::TCustomPanel(TComponent* owner)
    : TCustomControl(owner)
{
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TBevelCut bevel)
{
    FBevelOuter = bevel;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut bevel)
{
    FBevelInner = bevel;
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int width)
{
    // Stored unclamped: zero or less draws no frame, because the loop in DrawBevel never starts.
    FBevelWidth = width;
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    Invalidate();
}

// Draws one-pixel frames from the outside in and leaves rect as the area inside them, which the
// caller goes on to use.
void TCustomPanel::DrawBevel(TRect& rect, TBevelCut bevel)
{
    if (bevel == TBevelCut::bvNone)
        return;
    TCanvas& canvas = Canvas();
    TColor topLeft = bevel == TBevelCut::bvLowered ? clBtnShadow : clBtnHighlight;
    TColor bottomRight = bevel == TBevelCut::bvLowered ? clBtnHighlight : clBtnShadow;
    // The frame takes the panel's own colour, so it doesn't show but still takes up its width.
    if (bevel == TBevelCut::bvSpace)
        topLeft = bottomRight = Color();
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Pen.Width = 1;
    // Each pass takes two pixels off both dimensions, and the size test stops before the rectangle
    // turns inside out: at 41 high, a width of 64 ends after 20 passes, with height 1.
    for (int i = 0; i < FBevelWidth && rect.Width() > 1 && rect.Height() > 1; ++i) {
        canvas.Pen.Color = topLeft;
        canvas.MoveTo(rect.Left, rect.Bottom - 1);
        canvas.LineTo(rect.Left, rect.Top);
        canvas.LineTo(rect.Right - 1, rect.Top);
        canvas.Pen.Color = bottomRight;
        canvas.MoveTo(rect.Right - 1, rect.Top);
        canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
        canvas.LineTo(rect.Left, rect.Bottom - 1);
        rect = TRect { rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1 };
    }
}

void TCustomPanel::Paint()
{
    TCanvas& canvas = Canvas();
    TRect rect = ClientRect();
    DrawBevel(rect, FBevelOuter);
    DrawBevel(rect, FBevelInner);
    canvas.Brush.Color = Color();
    canvas.Brush.Style = TBrushStyle::bsSolid;
    // Filling only the shrunken rectangle keeps the bevels just drawn.
    canvas.FillRect(rect);
    if (Caption().empty())
        return;
    canvas.Font.Assign(Font());
    canvas.Brush.Style = TBrushStyle::bsClear;
    int textWidth = canvas.TextWidth(Caption());
    int textHeight = canvas.TextHeight(Caption());
    int x = rect.Left;
    // On the default 185 by 41 panel the raised bevel leaves 1..184 across, so text 83 wide starts
    // at 1 + (183 - 83) / 2 = 51. Wider text gives a negative offset and overhangs both sides.
    if (FAlignment == TAlignment::taCenter)
        x = SaturatedSum(rect.Left, SaturatedDifference(rect.Width(), textWidth) / 2);
    else if (FAlignment == TAlignment::taRightJustify)
        x = SaturatedDifference(rect.Right, textWidth);
    int y = SaturatedSum(rect.Top, SaturatedDifference(rect.Height(), textHeight) / 2);
    canvas.TextOut(x, y, Caption());
}

DEFINE_CLASS_INFO(TCustomPanel, TCustomControl)

TPanel::TPanel(TComponent* owner)
    : TCustomPanel(owner)
{
}

namespace {
// A function, not a namespace-scope vector: other units' start-up code
// (class registration) can ask for TPanel's description before this unit's
// globals are constructed.
std::vector<std::string> BevelNames() { return { "bvNone", "bvLowered", "bvRaised", "bvSpace" }; }
std::vector<std::string> AlignmentNames() { return { "taLeftJustify", "taRightJustify", "taCenter" }; }
namespace P = ControlProperties;
}

// The defaults given here match the field initialisers in TCustomPanel; change both together.
DEFINE_CLASS_INFO(TPanel, TCustomPanel,
    .Create = CreateComponent<TPanel>,
    .Properties = {
        P::Cursor(),
        P::Align(),
        EnumProperty("Alignment", AlignmentNames(), &TPanel::Alignment, &TPanel::SetAlignment, TAlignment::taCenter),
        EnumProperty("BevelInner", BevelNames(), &TPanel::BevelInner, &TPanel::SetBevelInner, TBevelCut::bvNone),
        EnumProperty("BevelOuter", BevelNames(), &TPanel::BevelOuter, &TPanel::SetBevelOuter, TBevelCut::bvRaised),
        IntegerProperty("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, { .Default = 1, .MinValue = 1, .MaxValue = 64 }),
        P::Caption(),
        P::Color(clBtnFace),
        P::Font([](const TControl& p) { return !p.ParentFont(); }),
        P::ParentFont(),
        P::TabOrder(),
        P::Visible(true),
        P::OnResize(),
    })

namespace {
const TClassRegistration PanelRegistration(TPanel::StaticClassInfo());
}
