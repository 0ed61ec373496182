// What a TPanel and the canvas put on the screen, read back from the X server.
#include "LoopSupport.h"
#include "XInspect.h"
#include "PaintCounting.h"
#include "XvfbServer.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "X11Internal.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace {
// Read-back pixels are only defined where no other window covers ours, and
// tests running in parallel on a shared server put theirs anywhere.
const auto* const PrivateServer = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

// Expected colours as 0xRRGGBB, the form in which TWindowPixels gives its pixels.
constexpr std::uint32_t ButtonFace = 0xF0F0F0;
constexpr std::uint32_t Highlight = 0xFFFFFF;
constexpr std::uint32_t Shadow = 0xA0A0A0;

using TCountingPanel = TPaintCounting<TPanel>;

class TDrawingControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Has to be set before the form is shown, as the first paint already calls it. Left empty, the
    // control is plain white.
    std::function<void(TCanvas&)> Draw;
    int Paints = 0;

protected:
    void Paint() override
    {
        // The white ground gives every pixel that Draw leaves alone a known value, which the tests
        // check as 0xFFFFFF.
        Canvas().Brush.Color = clWhite;
        Canvas().FillRect(ClientRect());
        if (Draw)
            Draw(Canvas());
        // Counted last, so a count above zero means that Draw has finished.
        ++Paints;
    }
};

class PanelPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DisplayAvailable());
        // Made without an owner, so the unique_ptr alone deletes it.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(60, 60, 500, 360);
        Form->SetCaption("PanelPaint");
    }
    template <class C>
    C* Place(int left, int top, int width, int height)
    {
        // The form is the control's owner, so the returned pointer is only borrowed: callers must
        // not delete it or use it after the form has gone.
        auto* control = new C(Form.get());
        control->SetParent(Form.get());
        control->SetBounds(left, top, width, height);
        return control;
    }
    ::testing::AssertionResult ShowAndWaitFor(const std::function<bool()>& painted)
    {
        // Controls have to be placed and configured before this call, since it shows the form and
        // then waits up to three seconds for the caller's condition.
        Form->Show();
        return RunLoopUntil(painted, 3000);
    }
    std::unique_ptr<TForm> Form;
};
}

TEST_F(PanelPaint, FaceIsButtonFaceInsideARaisedBevelByDefault)
{
    auto* panel = Place<TCountingPanel>(20, 20, 185, 41);
    ASSERT_TRUE(ShowAndWaitFor([&] { return panel->Paints > 0; }));
    TWindowPixels p = ReadWindowPixels(XWindowOf(panel->Handle()));
    // The size is asserted first because the table below reads up to pixel (184, 40), the last one
    // of a 185 by 41 window.
    ASSERT_EQ(p.Width, 185);
    ASSERT_EQ(p.Height, 41);
    // The bevel is one pixel wide: column 0 is highlight and column 1 already face, column 184 is
    // shadow and column 183 face. The top-right and bottom-left corners, where the two colours
    // meet, are not checked.
    const struct {
        const char* Where;
        int X, Y;
        std::uint32_t Rgb;
    } expected[] = {
        { "top edge", 90, 0, Highlight },
        { "left edge", 0, 20, Highlight },
        { "top-left corner", 0, 0, Highlight },
        { "right edge", 184, 20, Shadow },
        { "bottom edge", 90, 40, Shadow },
        { "bottom-right corner", 184, 40, Shadow },
        { "inside, left", 1, 20, ButtonFace },
        { "inside, top", 90, 1, ButtonFace },
        { "inside, right", 183, 20, ButtonFace },
        { "inside, bottom", 90, 39, ButtonFace },
    };
    for (const auto& e : expected)
        EXPECT_EQ(p.At(e.X, e.Y), e.Rgb) << e.Where;
}

TEST_F(PanelPaint, FlatPanelIsButtonFaceToTheEdges)
{
    auto* panel = Place<TCountingPanel>(20, 20, 185, 201);
    panel->SetBevelOuter(TBevelCut::bvNone);
    ASSERT_TRUE(ShowAndWaitFor([&] { return panel->Paints > 0; }));
    TWindowPixels p = ReadWindowPixels(XWindowOf(panel->Handle()));
    // Four corners and two edge points, the places a bevel would have coloured.
    for (auto [x, y] : { std::pair { 0, 0 }, { 184, 0 }, { 0, 200 }, { 184, 200 }, { 92, 0 }, { 0, 100 } })
        EXPECT_EQ(p.At(x, y), ButtonFace) << "at " << x << "," << y;
}

TEST_F(PanelPaint, CaptionIsPlacedByAlignmentAndCentredVertically)
{
    const struct {
        const char* Name;
        TAlignment Alignment;
    } cases[] = {
        { "left", TAlignment::taLeftJustify },
        { "centre", TAlignment::taCenter },
        { "right", TAlignment::taRightJustify },
    };
    std::vector<TCountingPanel*> panels;
    int top = 10;
    for (const auto& c : cases) {
        auto* panel = Place<TCountingPanel>(20, top, 185, 61);
        panel->SetBevelOuter(TBevelCut::bvNone);
        panel->SetCaption("OpenGlPanel1");
        panel->SetAlignment(c.Alignment);
        panels.push_back(panel);
        // Panels 61 high at steps of 80 start at 10, 90 and 170, which leaves 19 pixels between
        // them. None may cover another, or its pixels could not be read back.
        top += 80;
    }
    ASSERT_TRUE(ShowAndWaitFor([&] {
        for (auto* p : panels)
            if (p->Paints == 0)
                return false;
        return true;
    }));
    // One measurement serves all three panels, as they share the caption and the default font.
    TTextMetrics text = WindowSystem().MeasureText(panels[0]->Font().Handle(), "OpenGlPanel1");
    ASSERT_GT(text.Width, 0);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        TWindowPixels p = ReadWindowPixels(XWindowOf(panels[i]->Handle()));
        // Whatever differs from the face counts as ink, which is why the bevel had to be switched
        // off.
        TRect ink = p.InkBounds(ButtonFace);
        ASSERT_GT(ink.Width(), 0) << "no caption ink";
        // Glyphs have side bearings: the ink sits within a pixel or two of the advance box.
        switch (cases[i].Alignment) {
        case TAlignment::taLeftJustify:
            EXPECT_NEAR(ink.Left, 0, 2);
            break;
        case TAlignment::taCenter:
            EXPECT_NEAR(ink.Left + ink.Width() / 2.0, 185 / 2.0, 2.0);
            break;
        case TAlignment::taRightJustify:
            EXPECT_NEAR(ink.Right, 185, 2);
            break;
        }
        EXPECT_NEAR(ink.Width(), text.Width, 3);
        // A text 15 high, for example, gives (61 - 15) / 2 = 23, so the ink has to lie between
        // rows 23 and 38. The ink's own middle may be up to 2.5 off 30.5, since glyphs rarely fill
        // their line evenly.
        int boxTop = (61 - text.Height()) / 2;
        EXPECT_GE(ink.Top, boxTop);
        EXPECT_LE(ink.Bottom, boxTop + text.Height());
        EXPECT_NEAR(ink.Top + ink.Height() / 2.0, 61 / 2.0, 2.5);
    }
}

TEST_F(PanelPaint, CaptionInkIsInTheFontColour)
{
    auto* panel = Place<TCountingPanel>(20, 20, 185, 61);
    panel->SetBevelOuter(TBevelCut::bvNone);
    // Letters with upright stems, set large, so that some pixels are covered completely and carry
    // the pure font colour.
    panel->SetCaption("MMMM");
    panel->Font().SetHeight(-32);
    panel->Font().SetColor(clRed);
    ASSERT_TRUE(ShowAndWaitFor([&] { return panel->Paints > 0; }));
    TWindowPixels p = ReadWindowPixels(XWindowOf(panel->Handle()));
    EXPECT_GT(p.Count(0xFF0000), 20) << "no solid stem in the font's colour";
    // Edge pixels blend red with the face: green and blue fall together, red stays high.
    for (std::uint32_t rgb : p.Rgb) {
        // Half coverage of 0xFF0000 over the face 0xF0F0F0 gives about 0xF77878: green equals
        // blue, and red stays between 0xF0 and 0xFF. Smoothing each colour channel by itself would
        // break the first rule.
        std::uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        ASSERT_EQ(g, b) << std::hex << rgb;
        ASSERT_GE(r, 0xF0u) << std::hex << rgb;
    }
}

TEST_F(PanelPaint, DashedPenDrawsLongDashesShortGapsWithBothEnds)
{
    auto* control = Place<TDrawingControl>(10, 10, 100, 30);
    control->Draw = [](TCanvas& canvas) {
        canvas.Pen.Color = clBlack;
        canvas.Pen.Style = TPenStyle::psDash;
        canvas.MoveTo(0, 5);
        canvas.LineTo(59, 5);
        // Both lines use one pen, so its style has to be set back before the solid line.
        canvas.Pen.Style = TPenStyle::psSolid;
        canvas.MoveTo(5, 20);
        canvas.LineTo(15, 20);
    };
    ASSERT_TRUE(ShowAndWaitFor([&] { return control->Paints > 0; }));
    TWindowPixels p = ReadWindowPixels(XWindowOf(control->Handle()));
    for (int x = 0; x < 100; ++x) {
        // The pattern repeats every 24 pixels, 18 inked and 6 blank. Ink is expected at 0 to 17,
        // 24 to 41 and 48 to 59, where the line's end cuts the third dash short. Pixel 59 is inked
        // because LineTo draws its end point too.
        int phase = x % 24;
        bool inked = x <= 59 && phase < 18;
        EXPECT_EQ(p.At(x, 5), inked ? 0x000000u : 0xFFFFFFu) << "dashed line at x=" << x;
    }
    // Two pixels on either side are read as well, so a line that is too long fails just like one
    // that is too short.
    for (int x = 3; x <= 17; ++x)
        EXPECT_EQ(p.At(x, 20), (x >= 5 && x <= 15) ? 0x000000u : 0xFFFFFFu) << "solid line at x=" << x;
}

TEST_F(PanelPaint, DashedRectangleOutlinesWithTheInsideLeftAlone)
{
    auto* control = Place<TDrawingControl>(10, 10, 185, 201);
    control->Draw = [](TCanvas& canvas) {
        // Drawn before the rectangle as a probe: had the rectangle filled its inside, the lime at
        // (30, 30) would be gone.
        canvas.Brush.Color = clLime;
        canvas.FillRect(TRect { 10, 10, 60, 60 });
        canvas.Pen.Style = TPenStyle::psDash;
        canvas.Pen.Color = clBlack;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Rectangle(0, 0, 185, 201);
    };
    ASSERT_TRUE(ShowAndWaitFor([&] { return control->Paints > 0; }));
    TWindowPixels p = ReadWindowPixels(XWindowOf(control->Handle()));
    EXPECT_EQ(p.At(0, 0), 0x000000u);
    EXPECT_EQ(p.At(184, 0), 0x000000u) << "the right edge is Width - 1";
    EXPECT_EQ(p.At(0, 200), 0x000000u) << "the bottom edge is Height - 1";
    // Counted from the corner, the first dash covers 0 to 17 and the gap 18 to 23, so x = 20 falls
    // in the gap.
    EXPECT_EQ(p.At(20, 0), 0xFFFFFFu) << "a gap of the dashes";
    EXPECT_EQ(p.At(30, 30), 0x00FF00u) << "the clear brush left the inside as it was";
    EXPECT_EQ(p.At(100, 100), 0xFFFFFFu);
}

TEST_F(PanelPaint, ColourChangeRepaintsTheFace)
{
    auto* panel = Place<TCountingPanel>(20, 20, 100, 50);
    panel->SetBevelOuter(TBevelCut::bvNone);
    ASSERT_TRUE(ShowAndWaitFor([&] { return panel->Paints > 0; }));
    int before = panel->Paints;
    panel->SetColor(clNavy);
    // The test never calls Invalidate, so the repaint has to come from SetColor itself.
    ASSERT_TRUE(RunLoopUntil([&] { return panel->Paints > before; }, 3000));
    EXPECT_EQ(ReadWindowPixels(XWindowOf(panel->Handle())).At(50, 25), 0x000080u);
}

TEST_F(PanelPaint, ExposuresThatArriveTogetherAreOneRepaint)
{
    // Three exposures of the whole panel, each in four pieces around a child
    // in its middle, all queued before the first is handled.
    auto* panel = Place<TCountingPanel>(20, 20, 200, 150);
    auto* inner = new TPanel(Form.get());
    inner->SetParent(panel);
    // The child cuts the exposed area of its parent into pieces, so each exposure arrives as
    // several events.
    inner->SetBounds(80, 60, 40, 30);
    ASSERT_TRUE(ShowAndWaitFor([&] { return panel->Paints > 0; }));
    // The exposures from showing the form are worked off first, or they would be counted with the
    // ones made below.
    SyncWidgetLayer();
    Application->ProcessMessages();
    const int before = panel->Paints;

    Window window = XWindowOf(panel->Handle());
    // A width and height of 0 stretch the area to the window's edges, and True asks the server for
    // Expose events.
    for (int i = 0; i < 3; ++i)
        XClearArea(InspectionDisplay(), window, 0, 0, 0, 0, True);
    XSync(InspectionDisplay(), False);
    // The server has sent every exposure before it answers this round trip.
    XSync(X11Display(), False);
    Application->ProcessMessages();

    // Three exposures in four pieces make twelve events, and all of them together may cost just
    // one paint.
    EXPECT_EQ(panel->Paints - before, 1);
}
