/// \file
/// Colours, fonts, pens, brushes and the canvas controls paint on.
#pragma once

#include "Classes.h"
#include "WindowSystem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// A colour: 0x00BBGGRR for plain colours, as the stored layouts write them;
/// system colours have the high byte set and are resolved when drawing, by
/// the window system.
using TColor = std::int32_t;

/// The system colour of that index (the Win32 numbering of COLOR_*), whose
/// value is looked up when drawing (ColorToRgb).
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index)); }

constexpr TColor clScrollBar = SystemColor(0); ///< Scroll bar track (light theme: 0xC8C8C8).
constexpr TColor clBackground = SystemColor(1); ///< Desktop background (0x000000).
constexpr TColor clActiveCaption = SystemColor(2); ///< Title bar of the active window (0x99B4D1).
constexpr TColor clWindow = SystemColor(5); ///< Background of text and list areas (0xFFFFFF).
constexpr TColor clWindowText = SystemColor(8); ///< Text in windows; a font's default colour (0x000000).
constexpr TColor clBtnFace = SystemColor(15); ///< Face of buttons and panels; a control's default colour (0xF0F0F0).
constexpr TColor clBtnShadow = SystemColor(16); ///< Shaded edge of a raised face (0xA0A0A0).
constexpr TColor clBtnText = SystemColor(18); ///< Text on buttons (0x000000).
constexpr TColor clBtnHighlight = SystemColor(20); ///< Lit edge of a raised face (0xFFFFFF).
constexpr TColor cl3DDkShadow = SystemColor(21); ///< Darkest edge of a 3D frame (0x696969).
constexpr TColor cl3DLight = SystemColor(22); ///< Light inner edge of a 3D frame (0xE3E3E3).

constexpr TColor clBlack = 0x000000; ///< Black.
constexpr TColor clMaroon = 0x000080; ///< Maroon (dark red).
constexpr TColor clGreen = 0x008000; ///< Dark green.
constexpr TColor clOlive = 0x008080; ///< Olive.
constexpr TColor clNavy = 0x800000; ///< Navy (dark blue).
constexpr TColor clPurple = 0x800080; ///< Purple.
constexpr TColor clTeal = 0x808000; ///< Teal.
constexpr TColor clGray = 0x808080; ///< Gray.
constexpr TColor clSilver = 0xC0C0C0; ///< Silver (light gray).
constexpr TColor clRed = 0x0000FF; ///< Red.
constexpr TColor clLime = 0x00FF00; ///< Lime (bright green).
constexpr TColor clYellow = 0x00FFFF; ///< Yellow.
constexpr TColor clBlue = 0xFF0000; ///< Blue.
constexpr TColor clFuchsia = 0xFF00FF; ///< Fuchsia (magenta).
constexpr TColor clAqua = 0xFFFF00; ///< Aqua (cyan).
constexpr TColor clWhite = 0xFFFFFF; ///< White.

/// The colour a TColor stands for, as 0xRRGGBB; a system colour as the
/// connected window system gives it now (black for an index it does not know).
TRgb ColorToRgb(TColor color);
/// Identifier names of the colours above (clBtnFace ...) with their values,
/// for stored layouts.
const std::vector<TIntegerIdent>& ColorIdents();

/// A font's character set, numbered as Win32 numbers them; under _WIN32
/// windows.h defines these names as macros of the same values.
#ifdef _WIN32
using TFontCharset = std::int32_t;
#else
enum TFontCharset : std::int32_t {
    ANSI_CHARSET = 0, ///< Western (Windows-1252).
    DEFAULT_CHARSET = 1, ///< Whatever the system takes by default; a font's default.
    SYMBOL_CHARSET = 2, ///< Symbol fonts.
    OEM_CHARSET = 255, ///< The console code page.
};
#endif
/// Identifier names of the charsets above, with their values, for stored layouts.
const std::vector<TIntegerIdent>& CharsetIdents();

/// One style bit of a font; TFontStyles combines them.
enum class TFontStyle : std::uint8_t {
    fsBold = 1, ///< Bold weight.
    fsItalic = 2, ///< Slanted.
    fsUnderline = 4, ///< Underlined.
    fsStrikeOut = 8, ///< Struck through.
};
/// A set of TFontStyle bits, or-ed together; 0 is plain.
using TFontStyles = std::uint8_t;

/// A font's attributes (name, height, colour, charset, style) and the backend
/// font they open. Defaults: "MS Sans Serif", height -11 at 96 pixels per
/// inch (8 points), clWindowText, DEFAULT_CHARSET, plain.
class TFont : public TPersistent {
public:
    /// A font with the defaults and no OnChange.
    TFont();
    /// A copy is a value: it does not report to the source's owner. Assigning
    /// keeps the target's own OnChange and raises it, as Assign does.
    TFont(const TFont& source);
    /// Takes the source's attributes as Assign does; OnChange stays the target's.
    TFont& operator=(const TFont& source);

    /// The typeface's family name.
    const std::string& Name() const { return FName; }
    /// Sets Name.
    void SetName(const std::string& name);
    /// Negative: the character height in pixels; positive: the cell height
    /// (the characters take about 80% of it).
    int Height() const { return FHeight; }
    /// Sets Height.
    void SetHeight(int height);
    /// Points at the font's PixelsPerInch, rounded, from Height.
    int Size() const;
    /// Sets Height to the character height of that many points at PixelsPerInch.
    void SetSize(int points);
    /// The resolution Size converts at (96 by default); changing it changes
    /// no pixel height and raises no OnChange.
    int PixelsPerInch() const { return FPixelsPerInch; }
    /// Sets PixelsPerInch.
    void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi; }
    /// The text colour.
    TColor Color() const { return FColor; }
    /// Sets Color.
    void SetColor(TColor color);
    /// The character set (TFontCharset, 0 to 255).
    std::int32_t Charset() const { return FCharset; }
    /// Sets Charset.
    void SetCharset(std::int32_t charset);
    /// The style bits (TFontStyle).
    TFontStyles Style() const { return FStyle; }
    /// Sets Style.
    void SetStyle(TFontStyles style);

    /// Takes every attribute of source; raises OnChange once if any differed.
    void Assign(const TFont& source);
    /// Whether every attribute, PixelsPerInch included, is the same.
    bool operator==(const TFont& other) const;

    /// The backend font for the current attributes, opened on first use and
    /// again after a change.
    TBackendFont* Handle() const;
    /// What the backend is asked to open: name, pixel height (at least 1) and styles.
    TFontRequest Request() const;

    /// Called after every change (a control repaints, children that take their
    /// parent's font follow it).
    std::function<void()> OnChange;

    /// The class's published properties, by name, for layouts.
    DECLARE_CLASS_INFO();

private:
    void Changed();
    // Stores a new value of one attribute; a change is reported.
    template <class T>
    void SetAttribute(T& attribute, const T& value);

    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    int FPixelsPerInch = 96;
    TColor FColor = clWindowText;
    std::int32_t FCharset = DEFAULT_CHARSET;
    TFontStyles FStyle = 0;
    mutable TBackendFont* FHandle = nullptr;
};

/// How a pen draws lines.
enum class TPenStyle {
    psSolid, ///< A continuous line.
    psDash, ///< A dashed line (the backend's dash).
    psDot, ///< Drawn dashed as well, like psDash.
    psClear, ///< No line at all.
};
/// How a brush fills.
enum class TBrushStyle {
    bsSolid, ///< Filled with the brush's colour.
    bsClear, ///< Not filled: what is under it shows.
};

/// What a canvas draws lines and outlines with.
struct TPen {
    TColor Color = clBlack; ///< The line colour.
    TPenStyle Style = TPenStyle::psSolid; ///< Solid, dashed or none.
    int Width = 1; ///< The line width in pixels.
};

/// What a canvas fills areas (and the cells behind text) with.
struct TBrush {
    TColor Color = clWhite; ///< The fill colour.
    TBrushStyle Style = TBrushStyle::bsSolid; ///< Filled or clear.
};

/// Drawing on one window, in that window's coordinates. Controls hand their
/// window to the canvas while they paint; without a window, drawing does nothing.
class TCanvas {
public:
    TPen Pen; ///< Lines and outlines.
    TBrush Brush; ///< Fills, and the background of text.
    TFont Font; ///< The font of text.

    /// The window drawn on; null for none.
    HWND Handle() const { return FHandle; }
    /// Sets the window drawn on (null: none).
    void SetHandle(HWND window) { FHandle = window; }

    /// Outline with the pen, inside filled with the brush; the right and
    /// bottom edges are x2 - 1 and y2 - 1, as a TRect excludes its right and
    /// bottom. An empty rectangle (x2 <= x1 or y2 <= y1) draws nothing.
    void Rectangle(int x1, int y1, int x2, int y2);
    /// Fills rect (right and bottom excluded) with a solid brush; a clear
    /// brush draws nothing. No outline.
    void FillRect(const TRect& rect);
    /// Moves the pen position, drawing nothing.
    void MoveTo(int x, int y);
    /// Draws a line with the pen from the pen position to (x, y), which then
    /// becomes the pen position.
    void LineTo(int x, int y);
    /// Draws text on one line in Font, its top left corner at (x, y); a solid
    /// brush fills the cell behind it first.
    void TextOut(int x, int y, const std::string& text);
    /// The width in pixels text takes in Font.
    int TextWidth(const std::string& text);
    /// The line height in pixels text takes in Font (ascent plus descent).
    int TextHeight(const std::string& text);

private:
    HWND FHandle = nullptr;
    int FPenX = 0;
    int FPenY = 0;
};
