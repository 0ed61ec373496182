/*
 * Builds each shared property description from a getter and setter of the control classes,
 * together with its default, range or names where it has them. Each call returns a new
 * description, so two classes can publish the same property with different defaults.
 */
#include "ControlProperties.h"

namespace {
// The cursor table's names, which a layout may give instead of the number;
// the number is what is written.
const std::vector<TIntegerIdent>& CursorIdents()
{
    static const std::vector<TIntegerIdent> idents {
        { "crDefault", crDefault }, { "crNone", crNone }, { "crArrow", crArrow }, { "crCross", crCross },
        { "crIBeam", crIBeam }, { "crSizeNESW", crSizeNESW }, { "crSizeNS", crSizeNS },
        { "crSizeNWSE", crSizeNWSE }, { "crSizeWE", crSizeWE }, { "crUpArrow", crUpArrow },
        { "crHourGlass", crHourGlass }, { "crNo", crNo }, { "crHandPoint", crHandPoint },
    };
    return idents;
}
}

namespace ControlProperties {
TPropertyInfo Cursor()
{
    // The limits are those of a signed 16-bit number, wider than the named cursors.
    return IntegerProperty("Cursor", &TControl::Cursor, &TControl::SetCursor,
        { .Default = crDefault, .MinValue = -32768, .MaxValue = 32767, .ReadIdents = CursorIdents() });
}

TPropertyInfo Align()
{
    // The names come without values, so their order has to follow that of TAlign.
    return EnumProperty("Align", { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient" }, &TControl::Align,
        &TControl::SetAlign, TAlign::alNone);
}

TPropertyInfo Caption() { return StringProperty("Caption", &TControl::Caption, &TControl::SetCaption); }

TPropertyInfo Color(std::optional<TColor> defaultColor)
{
    // The default is optional because it differs between classes; an empty one gives the property
    // no default.
    return IntegerProperty("Color", &TControl::Color, &TControl::SetColor, { .Default = defaultColor, .Idents = ColorIdents() });
}

TPropertyInfo Font(std::function<bool(const TControl&)> stored)
{
    return ObjectProperty("Font", &TControl::Font, std::move(stored));
}

TPropertyInfo ParentFont()
{
    return BooleanProperty("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
}

TPropertyInfo Visible(bool defaultVisible)
{
    return BooleanProperty("Visible", &TControl::Visible, &TControl::SetVisible, defaultVisible);
}

TPropertyInfo TabOrder()
{
    // The accessors belong to TWinControl, so only windowed controls can publish this. The
    // default, -1, is also the lowest value accepted.
    return IntegerProperty("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder,
        { .Default = -1, .MinValue = -1, .MaxValue = 32767 });
}

TPropertyInfo OnResize() { return EventProperty("OnResize", &TControl::OnResize); }
}
