/*
 * Turns a canvas's pen, brush and font into calls on the connected window system. TFont's setters
 * and Assign end in Changed, which drops the opened backend font and tells the owner; the next
 * Handle opens another from Request. Colours stay TColor values until something is drawn, when
 * ColorToRgb resolves them. Drawing needs a window from SetHandle, while measuring text needs only
 * the font.
 */
#include "Graphics.h"

#include <algorithm>

TRgb ColorToRgb(TColor color)
{
    // Unsigned, because a system colour is negative as a TColor. clBtnFace is 0x8000000F, and its
    // low byte, 15, is the index asked for.
    auto bits = static_cast<std::uint32_t>(color);
    // A system colour is the system's, asked each time: its theme may change.
    if (bits & 0x80000000u)
        return WindowSystem().SystemColorRgb(static_cast<int>(bits & 0xFFu));
    // Swaps the red and blue bytes and keeps green in place: 0x00112233 becomes 0x332211.
    return ((bits & 0xFFu) << 16) | (bits & 0xFF00u) | ((bits >> 16) & 0xFFu);
}

const std::vector<TIntegerIdent>& ColorIdents()
{
    // Built at the first call, so code that runs before main finds the table filled whatever the
    // order of initialisation.
    static const std::vector<TIntegerIdent> idents {
        { "clBlack", clBlack }, { "clMaroon", clMaroon }, { "clGreen", clGreen }, { "clOlive", clOlive },
        { "clNavy", clNavy }, { "clPurple", clPurple }, { "clTeal", clTeal }, { "clGray", clGray },
        { "clSilver", clSilver }, { "clRed", clRed }, { "clLime", clLime }, { "clYellow", clYellow },
        { "clBlue", clBlue }, { "clFuchsia", clFuchsia }, { "clAqua", clAqua }, { "clWhite", clWhite },
        { "clScrollBar", clScrollBar }, { "clBackground", clBackground }, { "clActiveCaption", clActiveCaption },
        { "clWindow", clWindow }, { "clWindowText", clWindowText }, { "clBtnFace", clBtnFace },
        { "clBtnShadow", clBtnShadow }, { "clBtnText", clBtnText }, { "clBtnHighlight", clBtnHighlight },
        { "cl3DDkShadow", cl3DDkShadow }, { "cl3DLight", cl3DLight },
    };
    return idents;
}

const std::vector<TIntegerIdent>& CharsetIdents()
{
    static const std::vector<TIntegerIdent> idents {
        { "ANSI_CHARSET", ANSI_CHARSET }, { "DEFAULT_CHARSET", DEFAULT_CHARSET },
        { "SYMBOL_CHARSET", SYMBOL_CHARSET }, { "OEM_CHARSET", OEM_CHARSET },
    };
    return idents;
}

TFont::TFont() = default;

void TFont::Changed()
{
    // Dropped before OnChange runs, so a handler that measures text opens the new font. The old
    // one is not closed here, since a copied TFont may hold the same pointer.
    FHandle = nullptr;
    if (OnChange)
        OnChange();
}

void TFont::SetName(const std::string& name) { SetAttribute(FName, name); }

void TFont::SetHeight(int height) { SetAttribute(FHeight, height); }

int TFont::Size() const
{
    int pixels = FHeight < 0 ? -FHeight : FHeight;
    // Adding half the divisor rounds to the nearest point: height -11 at 96 gives (792 + 48) / 96
    // = 8. PixelsPerInch must not be 0.
    return (pixels * 72 + FPixelsPerInch / 2) / FPixelsPerInch;
}

// The 36 is half of 72, for rounding: 8 points at 96 give -(768 + 36) / 72 = -11, negative because
// it is a character height.
void TFont::SetSize(int points) { SetHeight(-(points * FPixelsPerInch + 36) / 72); }

void TFont::SetColor(TColor color) { SetAttribute(FColor, color); }

void TFont::SetCharset(std::int32_t charset) { SetAttribute(FCharset, charset); }

void TFont::SetStyle(TFontStyles style) { SetAttribute(FStyle, style); }

// Setting an equal value keeps the opened font and raises nothing, so an OnChange handler that
// sets the same value again does not recurse.
template <class T>
void TFont::SetAttribute(T& attribute, const T& value)
{
    if (value != attribute) {
        attribute = value;
        Changed();
    }
}

// Sharing FHandle is right because the attributes it was opened for are copied too; OnChange is
// left out and starts empty.
TFont::TFont(const TFont& source)
    : TPersistent(source)
    , FName(source.FName)
    , FHeight(source.FHeight)
    , FPixelsPerInch(source.FPixelsPerInch)
    , FColor(source.FColor)
    , FCharset(source.FCharset)
    , FStyle(source.FStyle)
    , FHandle(source.FHandle)
{
}

TFont& TFont::operator=(const TFont& source)
{
    Assign(source);
    return *this;
}

void TFont::Assign(const TFont& source)
{
    // This also covers assigning a font to itself.
    if (*this == source)
        return;
    // The fields are written directly, not through the setters, so OnChange comes once and its
    // handler sees the complete new font.
    FName = source.FName;
    FHeight = source.FHeight;
    FPixelsPerInch = source.FPixelsPerInch;
    FColor = source.FColor;
    FCharset = source.FCharset;
    FStyle = source.FStyle;
    Changed();
}

bool TFont::operator==(const TFont& other) const
{
    return FName == other.FName && FHeight == other.FHeight && FColor == other.FColor && FCharset == other.FCharset
        && FStyle == other.FStyle && FPixelsPerInch == other.FPixelsPerInch;
}

// Colour and charset are not part of the request. A positive height of 16 asks for (64 + 2) / 5 =
// 13 pixels, and a height of 0 is raised to 1.
TFontRequest TFont::Request() const
{
    TFontRequest request;
    request.Name = FName;
    // A positive height is the cell height; the characters take about 80% of it.
    request.PixelHeight = std::max(1, FHeight < 0 ? -FHeight : (FHeight * 4 + 2) / 5);
    request.Bold = FStyle & static_cast<TFontStyles>(TFontStyle::fsBold);
    request.Italic = FStyle & static_cast<TFontStyles>(TFontStyle::fsItalic);
    request.Underline = FStyle & static_cast<TFontStyles>(TFontStyle::fsUnderline);
    request.StrikeOut = FStyle & static_cast<TFontStyles>(TFontStyle::fsStrikeOut);
    return request;
}

TBackendFont* TFont::Handle() const
{
    // If OpenFont returns null, nothing is remembered and the next call tries again.
    if (!FHandle)
        FHandle = WindowSystem().OpenFont(Request());
    return FHandle;
}

// The limits on Charset and Height stand only here; the setters store whatever number they are
// given.
DEFINE_CLASS_INFO(TFont, TPersistent,
    .Properties = {
        IntegerProperty("Charset", &TFont::Charset, &TFont::SetCharset,
            { .MinValue = 0, .MaxValue = 255, .Idents = CharsetIdents() }),
        IntegerProperty("Color", &TFont::Color, &TFont::SetColor, { .Idents = ColorIdents() }),
        IntegerProperty("Height", &TFont::Height, &TFont::SetHeight, { .MinValue = -4096, .MaxValue = 4096 }),
        StringProperty("Name", &TFont::Name, &TFont::SetName),
        // Having no default, the style is always written, [] included.
        SetProperty("Style", { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" }, &TFont::Style, &TFont::SetStyle),
    })

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!FHandle || x2 <= x1 || y2 <= y1)
        return;
    TWindowSystem& ws = WindowSystem();
    // The fill covers the whole rectangle and comes first, so the outline is drawn over its edge
    // pixels and a clear pen leaves no gap.
    if (Brush.Style == TBrushStyle::bsSolid)
        ws.FillRect(FHandle, TRect { x1, y1, x2, y2 }, ColorToRgb(Brush.Color));
    if (Pen.Style == TPenStyle::psClear)
        return;
    bool dashed = Pen.Style != TPenStyle::psSolid;
    TRgb color = ColorToRgb(Pen.Color);
    // The last pixel inside: for x1 = 0 and x2 = 10 the outline runs from 0 to 9.
    int right = x2 - 1;
    int bottom = y2 - 1;
    ws.DrawLine(FHandle, x1, y1, right, y1, color, Pen.Width, dashed);
    ws.DrawLine(FHandle, right, y1, right, bottom, color, Pen.Width, dashed);
    ws.DrawLine(FHandle, right, bottom, x1, bottom, color, Pen.Width, dashed);
    ws.DrawLine(FHandle, x1, bottom, x1, y1, color, Pen.Width, dashed);
}

void TCanvas::FillRect(const TRect& rect)
{
    if (FHandle && Brush.Style == TBrushStyle::bsSolid)
        WindowSystem().FillRect(FHandle, rect, ColorToRgb(Brush.Color));
}

void TCanvas::MoveTo(int x, int y)
{
    FPenX = x;
    FPenY = y;
}

void TCanvas::LineTo(int x, int y)
{
    if (FHandle && Pen.Style != TPenStyle::psClear)
        WindowSystem().DrawLine(FHandle, FPenX, FPenY, x, y, ColorToRgb(Pen.Color), Pen.Width, Pen.Style != TPenStyle::psSolid);
    // The position moves even when nothing was drawn, so a later LineTo starts at the right place
    // after a clear pen or a missing window.
    MoveTo(x, y);
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    if (!FHandle || text.empty())
        return;
    TWindowSystem& ws = WindowSystem();
    // The cell is filled before the text, which it would otherwise cover. Text measuring 40 by 13
    // at (5, 5) fills from (5, 5) up to, but not including, (45, 18).
    if (Brush.Style == TBrushStyle::bsSolid) {
        TTextMetrics m = ws.MeasureText(Font.Handle(), text);
        ws.FillRect(FHandle, TRect { x, y, x + m.Width, y + m.Height() }, ColorToRgb(Brush.Color));
    }
    ws.DrawTextLine(FHandle, x, y, text, Font.Handle(), ColorToRgb(Font.Color()));
}

// Works without a window set, so text can be measured before painting.
int TCanvas::TextWidth(const std::string& text) { return WindowSystem().MeasureText(Font.Handle(), text).Width; }

int TCanvas::TextHeight(const std::string& text) { return WindowSystem().MeasureText(Font.Handle(), text).Height(); }
