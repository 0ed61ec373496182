#include "ControlProperties.h"

namespace ControlProperties {
namespace {
TPropertyInfo Geometry(const char* name, int (TControl::*get)() const, void (TControl::*set)(int))
{
    return IntegerProperty<TControl>(
        name, [get](const TControl& c) { return (c.*get)(); },
        [set](TControl& c, std::int64_t v) { (c.*set)(static_cast<int>(v)); });
}
}

TPropertyInfo Left() { return Geometry("Left", &TControl::Left, &TControl::SetLeft); }
TPropertyInfo Top() { return Geometry("Top", &TControl::Top, &TControl::SetTop); }
TPropertyInfo Width() { return Geometry("Width", &TControl::Width, &TControl::SetWidth); }
TPropertyInfo Height() { return Geometry("Height", &TControl::Height, &TControl::SetHeight); }

TPropertyInfo Cursor()
{
    TPropertyInfo info = IntegerProperty<TControl>(
        "Cursor", [](const TControl& c) { return c.Cursor(); },
        [](TControl& c, std::int64_t v) { c.SetCursor(static_cast<TCursor>(v)); }, crDefault);
    info.MinValue = -32768;
    info.MaxValue = 32767;
    return info;
}

TPropertyInfo Align()
{
    return EnumProperty<TControl, TAlign>(
        "Align", { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient" },
        [](const TControl& c) { return c.Align(); }, [](TControl& c, TAlign v) { c.SetAlign(v); }, TAlign::alNone);
}

TPropertyInfo Caption()
{
    return StringProperty<TControl>(
        "Caption", [](const TControl& c) { return c.Caption(); },
        [](TControl& c, const std::string& v) { c.SetCaption(v); });
}

TPropertyInfo Color(std::optional<TColor> defaultColor)
{
    TPropertyInfo info = IntegerProperty<TControl>(
        "Color", [](const TControl& c) { return c.Color(); },
        [](TControl& c, std::int64_t v) { c.SetColor(static_cast<TColor>(v)); });
    if (defaultColor)
        info.Default = *defaultColor;
    info.Idents = ColorIdents();
    return info;
}

TPropertyInfo Font(std::function<bool(const TControl&)> stored)
{
    return ObjectProperty<TControl>("Font", [](TControl& c) -> TPersistent* { return &c.Font(); }, std::move(stored));
}

TPropertyInfo ParentFont()
{
    return BooleanProperty<TControl>(
        "ParentFont", [](const TControl& c) { return c.ParentFont(); }, [](TControl& c, bool v) { c.SetParentFont(v); },
        true);
}

TPropertyInfo Visible(bool defaultVisible)
{
    return BooleanProperty<TControl>(
        "Visible", [](const TControl& c) { return c.Visible(); }, [](TControl& c, bool v) { c.SetVisible(v); },
        defaultVisible);
}

TPropertyInfo TabOrder()
{
    TPropertyInfo info = IntegerProperty<TWinControl>(
        "TabOrder", [](const TWinControl& c) { return c.TabOrder(); },
        [](TWinControl& c, std::int64_t v) { c.SetTabOrder(static_cast<int>(v)); }, -1);
    info.MinValue = -1;
    info.MaxValue = 32767;
    return info;
}

TPropertyInfo OnResize()
{
    return EventProperty<TControl, TNotifyEvent>("OnResize", [](TControl& c) -> TNotifyEvent& { return c.OnResize; });
}
}
