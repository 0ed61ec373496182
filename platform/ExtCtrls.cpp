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
    FBevelWidth = width;
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    Invalidate();
}

void TCustomPanel::DrawBevel(TRect& rect, TBevelCut bevel)
{
    if (bevel == TBevelCut::bvNone)
        return;
    TCanvas& canvas = Canvas();
    TColor topLeft = bevel == TBevelCut::bvLowered ? clBtnShadow : clBtnHighlight;
    TColor bottomRight = bevel == TBevelCut::bvLowered ? clBtnHighlight : clBtnShadow;
    if (bevel == TBevelCut::bvSpace)
        topLeft = bottomRight = Color();
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Pen.Width = 1;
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
    canvas.FillRect(rect);
    if (Caption().empty())
        return;
    canvas.Font.Assign(Font());
    canvas.Brush.Style = TBrushStyle::bsClear;
    int textWidth = canvas.TextWidth(Caption());
    int textHeight = canvas.TextHeight(Caption());
    int x = rect.Left;
    if (FAlignment == TAlignment::taCenter)
        x = rect.Left + (rect.Width() - textWidth) / 2;
    else if (FAlignment == TAlignment::taRightJustify)
        x = rect.Right - textWidth;
    int y = rect.Top + (rect.Height() - textHeight) / 2;
    canvas.TextOut(x, y, Caption());
}

const TClassInfo& TCustomPanel::StaticClassInfo()
{
    static const TClassInfo info { "TCustomPanel", &TCustomControl::StaticClassInfo(), nullptr, {}, {}, {} };
    return info;
}

const TClassInfo& TCustomPanel::ClassInfo() const { return StaticClassInfo(); }

TPanel::TPanel(TComponent* owner)
    : TCustomPanel(owner)
{
}

namespace {
// A function, not a namespace-scope vector: other units' start-up code
// (class registration) can ask for TPanel's description before this unit's
// globals are constructed.
std::vector<std::string> BevelNames() { return { "bvNone", "bvLowered", "bvRaised", "bvSpace" }; }
}

const TClassInfo& TPanel::StaticClassInfo()
{
    static const TClassInfo info = [] {
        namespace P = ControlProperties;
        TClassInfo c;
        c.Name = "TPanel";
        c.Parent = &TCustomPanel::StaticClassInfo();
        c.Create = [](TComponent* owner) -> TComponent* { return new TPanel(owner); };
        c.Properties = {
            P::Left(),
            P::Top(),
            P::Width(),
            P::Height(),
            P::Cursor(),
            P::Align(),
            EnumProperty<TCustomPanel, TAlignment>(
                "Alignment", { "taLeftJustify", "taRightJustify", "taCenter" },
                [](const TCustomPanel& p) { return p.Alignment(); },
                [](TCustomPanel& p, TAlignment v) { p.SetAlignment(v); }, TAlignment::taCenter),
            EnumProperty<TCustomPanel, TBevelCut>(
                "BevelInner", BevelNames(), [](const TCustomPanel& p) { return p.BevelInner(); },
                [](TCustomPanel& p, TBevelCut v) { p.SetBevelInner(v); }, TBevelCut::bvNone),
            EnumProperty<TCustomPanel, TBevelCut>(
                "BevelOuter", BevelNames(), [](const TCustomPanel& p) { return p.BevelOuter(); },
                [](TCustomPanel& p, TBevelCut v) { p.SetBevelOuter(v); }, TBevelCut::bvRaised),
            [] {
                TPropertyInfo width = IntegerProperty<TCustomPanel>(
                    "BevelWidth", [](const TCustomPanel& p) { return p.BevelWidth(); },
                    [](TCustomPanel& p, std::int64_t v) { p.SetBevelWidth(static_cast<int>(v)); }, 1);
                width.MinValue = 1;
                width.MaxValue = 64;
                return width;
            }(),
            P::Caption(),
            P::Color(clBtnFace),
            P::Font([](const TControl& p) { return !p.ParentFont(); }),
            P::ParentFont(),
            P::TabOrder(),
            P::Visible(true),
            P::OnResize(),
        };
        return c;
    }();
    return info;
}

const TClassInfo& TPanel::ClassInfo() const { return StaticClassInfo(); }

namespace {
struct TTPanelRegistration {
    TTPanelRegistration() { RegisterClass(TPanel::StaticClassInfo()); }
} TPanelRegistration;
}
