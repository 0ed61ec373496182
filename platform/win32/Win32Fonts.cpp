// Fonts and text through GDI: CreateFontW, GetTextExtentPoint32W, TextOutW.
#include "Win32WindowSystem.h"

#include "BackendFontRecords.h"

#include <algorithm>
#include <memory>
#include <vector>

struct TBackendFont {
    TFontRequest Request;
    HFONT Handle = nullptr;
    TEXTMETRICW Metrics {};
};

namespace {
// Kept as long as the process: controls keep the pointers; a record opens
// its font again after the backend has been closed and reopened.
std::vector<std::unique_ptr<TBackendFont>>& FontRecords()
{
    static auto* records = new std::vector<std::unique_ptr<TBackendFont>>();
    return *records;
}

// A device context of the screen with the font selected, for measuring.
class TScreenFontDC {
public:
    explicit TScreenFontDC(HFONT font)
        : FDC(GetDC(nullptr))
    {
        if (FDC)
            FPrevious = SelectObject(FDC, font);
    }
    ~TScreenFontDC()
    {
        if (!FDC)
            return;
        SelectObject(FDC, FPrevious);
        ReleaseDC(nullptr, FDC);
    }
    TScreenFontDC(const TScreenFontDC&) = delete;
    TScreenFontDC& operator=(const TScreenFontDC&) = delete;
    HDC Get() const { return FDC; }

private:
    HDC FDC;
    HGDIOBJ FPrevious = nullptr;
};

void OpenFace(TBackendFont& font)
{
    const TFontRequest& r = font.Request;
    // A negative height asks for the character (em) height, as requested.
    font.Handle = CreateFontW(-std::max(1, r.PixelHeight), 0, 0, 0, r.Bold ? FW_BOLD : FW_NORMAL, r.Italic, r.Underline,
        r.StrikeOut, 1 /* DEFAULT_CHARSET */, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_SWISS, Utf16Of(r.Name).c_str());
    if (!font.Handle)
        return;
    TScreenFontDC dc(font.Handle);
    if (dc.Get())
        GetTextMetricsW(dc.Get(), &font.Metrics);
}

HFONT FaceOf(TBackendFont* font)
{
    if (!font)
        return nullptr;
    if (!font->Handle)
        OpenFace(*font);
    return font->Handle;
}
}

HFONT Win32FontHandle(TBackendFont* font) { return FaceOf(font); }

void Win32CloseFonts()
{
    for (auto& font : FontRecords())
        if (font->Handle) {
            DeleteObject(font->Handle);
            font->Handle = nullptr;
        }
}

TBackendFont* TWin32WindowSystem::OpenFont(const TFontRequest& request)
{
    TBackendFont* font = FontRecordFor(FontRecords(), request);
    FaceOf(font);
    return font;
}

TTextMetrics TWin32WindowSystem::MeasureText(TBackendFont* font, const std::string& text)
{
    TTextMetrics metrics;
    HFONT face = FaceOf(font);
    if (!face)
        return metrics;
    metrics.Ascent = font->Metrics.tmAscent;
    metrics.Descent = font->Metrics.tmDescent;
    if (!text.empty()) {
        std::wstring wide = Utf16Of(text);
        TScreenFontDC dc(face);
        SIZE extent {};
        if (dc.Get() && GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &extent))
            metrics.Width = extent.cx;
    }
    return metrics;
}

void TWin32WindowSystem::DrawTextLine(HWND window, int x, int y, const std::string& text, TBackendFont* font, TRgb color)
{
    HFONT face = FaceOf(font);
    if (!face || text.empty())
        return;
    TWin32DeviceContext dc(*this, window);
    if (!dc.Get())
        return;
    std::wstring wide = Utf16Of(text);
    HGDIOBJ previous = SelectObject(dc.Get(), face);
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), ColorRefOf(color));
    // (x, y) is the top of the line box.
    SetTextAlign(dc.Get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dc.Get(), x, y, wide.c_str(), static_cast<int>(wide.size()));
    SelectObject(dc.Get(), previous);
}
