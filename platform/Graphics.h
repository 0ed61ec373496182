// Colours, fonts, pens, brushes and the canvas controls paint on.
#pragma once

#include "Classes.h"
#include "WindowSystem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// 0x00BBGGRR for plain colours, as the stored layouts write them; system
// colours have the high byte set and are resolved when drawing.
using TColor = std::int32_t;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index)); }

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// The colour a TColor stands for, as 0xRRGGBB.
TRgb ColorToRgb(TColor color);
// Identifier names of colours (clBtnFace ...) for stored layouts.
const std::vector<TIntegerIdent>& ColorIdents();

// Charsets are numbered as Win32 numbers them; under _WIN32 windows.h
// defines these names as macros of the same values.
#ifdef _WIN32
using TFontCharset = std::int32_t;
#else
enum TFontCharset : std::int32_t { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255 };
#endif
const std::vector<TIntegerIdent>& CharsetIdents();

enum class TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

class TFont : public TPersistent {
public:
    TFont();
    // A copy is a value: it does not report to the source's owner. Assigning
    // keeps the target's own OnChange and raises it, as Assign does.
    TFont(const TFont& source);
    TFont& operator=(const TFont& source);

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    // Negative: the character height in pixels; positive: the cell height.
    int Height() const { return FHeight; }
    void SetHeight(int height);
    // Points at the font's PixelsPerInch.
    int Size() const;
    void SetSize(int points);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi; }
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    std::int32_t Charset() const { return FCharset; }
    void SetCharset(std::int32_t charset);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);

    void Assign(const TFont& source);
    bool operator==(const TFont& other) const;

    // The backend font for the current attributes, opened on first use.
    TBackendFont* Handle() const;
    TFontRequest Request() const;

    // Called after every change (a control repaints, children that take their
    // parent's font follow it).
    std::function<void()> OnChange;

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

enum class TPenStyle { psSolid, psDash, psDot, psClear };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = TPenStyle::psSolid;
    int Width = 1;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// Drawing on one window, in that window's coordinates. Controls hand their
// window to the canvas while they paint.
class TCanvas {
public:
    TPen Pen;
    TBrush Brush;
    TFont Font;

    HWND Handle() const { return FHandle; }
    void SetHandle(HWND window) { FHandle = window; }

    // Outline with the pen, inside filled with the brush; like the platform
    // it models, the right and bottom edges are x2 - 1 and y2 - 1.
    void Rectangle(int x1, int y1, int x2, int y2);
    void FillRect(const TRect& rect);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);

private:
    HWND FHandle = nullptr;
    int FPenX = 0;
    int FPenY = 0;
};
