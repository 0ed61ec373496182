/*
 * Measures, builds and paints a simple message box with one OK button on top of TWindowSystem.
 * LayOutMessage must come first, because its sizes, font and lines feed both the window parameters
 * and the painting in the two sinks. MakeMessageWindows then creates the box and, inside it, the
 * button. Releasing the mouse on the button, pressing Return or Escape, or the destruction of the
 * box sets the dismissed flag; nothing here closes a window or waits for the flag.
 */
#include "MessageWindowParts.h"

#include "WindowSystemBackends.h"

#include <algorithm>
#include <sstream>

namespace {
// A dialog's system colours: the button face, its text and its 3D edges.
const TRgb FaceColor = LightThemeSystemColorRgb(15);
// These constants are filled at program start from a constexpr table, so they do not depend on the
// order in which files are initialised.
const TRgb TextColor = LightThemeSystemColorRgb(18);
const TRgb HighlightColor = LightThemeSystemColorRgb(20);
const TRgb ShadowColor = LightThemeSystemColorRgb(16);
const TRgb DarkShadowColor = LightThemeSystemColorRgb(21);

// A final newline adds no line, while one in the middle does: "a\n" gives one line and "a\n\nb"
// three. Empty text still gives one empty line, so the box has room for it.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    if (lines.empty())
        lines.emplace_back();
    return lines;
}
}

TMessageLayout LayOutMessage(TWindowSystem& ws, const std::string& text)
{
    int pixelsPerInch = ws.ScreenPixelsPerInch();
    // Adding 48, half of 96, rounds to the nearest pixel: at 120 pixels per inch 75 becomes 9048 /
    // 96 = 94.
    auto scaled = [pixelsPerInch](int pixels) { return (pixels * pixelsPerInch + 48) / 96; };
    TMessageLayout layout;
    TFontRequest request;
    request.Name = "MS Sans Serif";
    request.PixelHeight = scaled(11);
    layout.Font = ws.OpenFont(request);
    layout.Lines = LinesOf(text);
    layout.Margin = scaled(12);
    layout.ButtonWidth = scaled(75);
    layout.ButtonHeight = scaled(23);
    int textWidth = 0;
    for (const std::string& line : layout.Lines)
        textWidth = std::max(textWidth, ws.MeasureText(layout.Font, line).Width);
    int lineHeight = std::max(1, ws.MeasureText(layout.Font, "").Height());
    // The widest need wins: at 96 pixels per inch text 200 wide gives 224, and short text the
    // minimum of 180.
    layout.Width = std::max({ textWidth + 2 * layout.Margin, layout.ButtonWidth + 2 * layout.Margin, scaled(180) });
    // Three margins, above the text, between text and button, and below the button: two lines of
    // 13 at 96 pixels per inch give 12 + 26 + 12 + 23 + 12 = 85.
    layout.Height = layout.Margin + static_cast<int>(layout.Lines.size()) * lineHeight + layout.Margin + layout.ButtonHeight + layout.Margin;
    return layout;
}

TWindowParams MessageWindowParams(const TMessageLayout& layout, const std::string& title)
{
    TWindowParams params;
    params.Width = layout.Width;
    params.Height = layout.Height;
    params.Background = FaceColor;
    params.Title = title;
    return params;
}

TWindowParams MessageButtonParams(const TMessageLayout& layout, HWND box)
{
    TWindowParams params;
    params.Parent = box;
    params.Left = (layout.Width - layout.ButtonWidth) / 2;
    // Measured up from the bottom edge: in a box 85 high the button starts at 85 - 12 - 23 = 50,
    // one margin below the text.
    params.Top = layout.Height - layout.Margin - layout.ButtonHeight;
    params.Width = layout.ButtonWidth;
    params.Height = layout.ButtonHeight;
    params.Background = FaceColor;
    return params;
}

TMessageButtonSink::TMessageButtonSink(TWindowSystem& ws, const TMessageLayout& layout, bool& dismissed)
    : FWs(ws)
    , FLayout(layout)
    , FDismissed(dismissed)
{
}

void TMessageButtonSink::WindowPaint()
{
    TRect r = FWs.WindowClientRect(Window);
    FWs.FillRect(Window, r, FaceColor);
    // The last column and row inside the button, 74 and 22 for one of 75 by 23. The dark edge lies
    // on them and the lighter shadow one pixel further in; it is drawn last and so wins at the
    // corners.
    int right = r.Right - 1;
    int bottom = r.Bottom - 1;
    FWs.DrawLine(Window, 0, 0, right - 1, 0, HighlightColor, 1, false);
    FWs.DrawLine(Window, 0, 0, 0, bottom - 1, HighlightColor, 1, false);
    FWs.DrawLine(Window, 1, bottom - 1, right - 1, bottom - 1, ShadowColor, 1, false);
    FWs.DrawLine(Window, right - 1, 1, right - 1, bottom - 1, ShadowColor, 1, false);
    FWs.DrawLine(Window, 0, bottom, right, bottom, DarkShadowColor, 1, false);
    FWs.DrawLine(Window, right, 0, right, bottom, DarkShadowColor, 1, false);
    TTextMetrics m = FWs.MeasureText(FLayout.Font, "OK");
    FWs.DrawTextLine(Window, (r.Width() - m.Width) / 2, (r.Height() - m.Height()) / 2, "OK", FLayout.Font, TextColor);
}

void TMessageButtonSink::WindowMouseUp(TMouseButton button, TShiftState, int x, int y)
{
    TRect r = FWs.WindowClientRect(Window);
    // A release outside the button does not dismiss the box, so the user can still drag away from
    // it.
    if (button == TMouseButton::mbLeft && x >= 0 && y >= 0 && x < r.Right && y < r.Bottom)
        FDismissed = true;
}

TMessageBoxSink::TMessageBoxSink(TWindowSystem& ws, const TMessageLayout& layout, bool& dismissed, std::function<void()> firstPainted)
    : FWs(ws)
    , FLayout(layout)
    , FDismissed(dismissed)
    , FFirstPainted(std::move(firstPainted))
{
}

void TMessageBoxSink::WindowPaint()
{
    FWs.FillRect(Window, FWs.WindowClientRect(Window), FaceColor);
    int lineHeight = FWs.MeasureText(FLayout.Font, "").Height();
    for (std::size_t i = 0; i < FLayout.Lines.size(); ++i)
        FWs.DrawTextLine(Window, FLayout.Margin, FLayout.Margin + static_cast<int>(i) * lineHeight, FLayout.Lines[i], FLayout.Font, TextColor);
    if (FFirstPainted) {
        // Moved out and cleared before the call, so that a repaint during the callback cannot run
        // it a second time. The explicit nullptr is needed because a moved-from std::function need
        // not be empty.
        std::function<void()> once = std::move(FFirstPainted);
        FFirstPainted = nullptr;
        once();
    }
}

void TMessageBoxSink::WindowDestroyed()
{
    // The handle is no longer valid, and setting the flag ends the box even when no button or key
    // did.
    Window = nullptr;
    FDismissed = true;
}

void TMessageBoxSink::WindowKeyDown(TVirtualKey key, TShiftState)
{
    if (key == VK_RETURN || key == VK_ESCAPE)
        FDismissed = true;
}

bool MakeMessageWindows(TWindowSystem& ws, const TWindowParams& params, const TMessageLayout& layout, TMessageBoxSink& box,
    TMessageButtonSink& button)
{
    // The box comes first because its handle is the button's parent.
    box.Window = ws.CreateBackendWindow(params, &box);
    if (!box.Window)
        return false;
    button.Window = ws.CreateBackendWindow(MessageButtonParams(layout, box.Window), &button);
    if (button.Window)
        ws.ShowWindow(button.Window, true);
    // True even without a button, since Return and Escape still dismiss the box through its own
    // sink.
    return true;
}
