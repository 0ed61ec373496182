// The cursor table on the real server: whether the pointer is drawn over a
// control with each cursor, and again once it leaves.
#include "LoopSupport.h"
#include "ShownForm.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "OpenGlPanel.h"

#include <memory>

namespace {
// The pointer is one per server: tests in parallel on a shared one would move it under each other.
const auto* const PrivateServer = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

// Each test puts its own controls on the form and only then shows it, so SetUp leaves the form
// hidden. The controls are made with the form as owner, and no test deletes one itself.
class Cursors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, so the tests use Form
        // without checking it.
        ASSERT_TRUE(DisplayAvailable());
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetCaption("Cursors");
    }
    std::unique_ptr<TForm> Form;
};

// Whether the pointer comes to be drawn (or hidden) while the loop turns: an
// animated cursor (a theme's watch) is a blank placeholder until its first
// frame comes up, a few milliseconds after it is defined.
::testing::AssertionResult PointerComesTo(bool visible)
{
    ::testing::AssertionResult settled = RunLoopUntil([visible] { return PointerVisible() == visible; }, 2000);
    // On failure the pointer is still in the opposite state to the one awaited, which is why the
    // words look swapped: waiting for true and timing out reports "hidden".
    if (!settled)
        settled << "; the pointer is still " << (visible ? "hidden" : "drawn");
    return settled;
}
}

TEST_F(Cursors, PointerIsDrawnOverAControlUnlessItsCursorIsNone)
{
    // crNone is the one row that expects a hidden pointer. A cursor added here needs no other
    // change as long as the row of panels still fits the form.
    const struct {
        const char* Name;
        TCursor Cursor;
        bool Visible;
    } cases[] = {
        { "crNone", crNone, false },
        { "crDefault", crDefault, true },
        { "crArrow", crArrow, true },
        { "crCross", crCross, true },
        { "crIBeam", crIBeam, true },
        { "crHandPoint", crHandPoint, true },
        { "crHourGlass", crHourGlass, true },
        { "crSizeNS", crSizeNS, true },
        { "crSizeWE", crSizeWE, true },
        { "crSizeNESW", crSizeNESW, true },
        { "crSizeNWSE", crSizeNWSE, true },
        { "crUpArrow", crUpArrow, true },
        { "crNo", crNo, true },
    };
    std::vector<TPanel*> panels;
    // Panels 24 wide at a step of 28 leave gaps of 4 pixels, so no two overlap. The thirteenth
    // starts at 10 + 12 * 28 = 346 and ends at 370, within the form's width of 400.
    int left = 10;
    for (const auto& c : cases) {
        auto* panel = new TPanel(Form.get());
        panel->SetParent(Form.get());
        panel->SetBounds(left, 10, 24, 24);
        panel->SetCursor(c.Cursor);
        panels.push_back(panel);
        left += 28;
    }
    ASSERT_TRUE(ShowUntilViewable(*Form));
    // Panels were added in table order, so one index serves both arrays.
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        // The middle of a 24 by 24 panel, in the panel's own coordinates.
        WarpPointerInto(XWindowOf(panels[i]->Handle()), 12, 12);
        EXPECT_TRUE(PointerComesTo(cases[i].Visible)) << "over the control";
        // The row of panels ends at y = 34, so this point is on the bare form. Returning here also
        // makes each panel start from a drawn pointer, and shows that crNone's hiding ends with
        // its panel.
        WarpPointerInto(XWindowOf(Form->Handle()), 200, 200);
        EXPECT_TRUE(PointerComesTo(true)) << "over the form, outside every control";
    }
}

TEST_F(Cursors, GlPanelHidesThePointerAndItComesBackOutside)
{
    auto* panel = new TOpenGlPanel(Form.get());
    panel->SetParent(Form.get());
    panel->SetBounds(116, 52, 185, 201);
    // The test never sets a cursor: the hidden steps below rest on the panel having crNone by
    // itself.
    ASSERT_EQ(panel->Cursor(), crNone);
    ASSERT_TRUE(ShowUntilViewable(*Form));
    Window panelWindow = XWindowOf(panel->Handle());
    // Coordinates are relative to the window in the same row. The panel is 185 by 201, so its last
    // pixel is (184, 200), and x = 116 + 185 = 301 is the form's first column to its right. The
    // form starts at (100, 100) on the screen, so (5, 5) of the root lies outside it.
    const struct {
        const char* Where;
        Window In;
        int X, Y;
        bool Visible;
    } path[] = {
        { "on the form", XWindowOf(Form->Handle()), 20, 20, true },
        { "panel centre", panelWindow, 92, 100, false },
        { "panel top-left pixel", panelWindow, 0, 0, false },
        { "panel bottom-right pixel", panelWindow, 184, 200, false },
        { "just right of the panel", XWindowOf(Form->Handle()), 116 + 185, 100, true },
        { "back over the panel", panelWindow, 50, 50, false },
        { "outside the form", DefaultRootWindow(InspectionDisplay()), 5, 5, true },
    };
    for (const auto& step : path) {
        WarpPointerInto(step.In, step.X, step.Y);
        EXPECT_TRUE(PointerComesTo(step.Visible)) << step.Where;
    }
}

TEST_F(Cursors, ChangingTheCursorOfAShownControlTakesEffect)
{
    auto* panel = new TPanel(Form.get());
    panel->SetParent(Form.get());
    panel->SetBounds(10, 10, 100, 100);
    ASSERT_TRUE(ShowUntilViewable(*Form));
    // The pointer is moved only this once. The later changes must therefore come from SetCursor on
    // a window already under the pointer, not from entering it anew.
    WarpPointerInto(XWindowOf(panel->Handle()), 50, 50);
    EXPECT_TRUE(PointerComesTo(true)) << "over the panel with the default cursor";
    panel->SetCursor(crNone);
    EXPECT_TRUE(PointerComesTo(false)) << "once the panel's cursor is crNone";
    panel->SetCursor(crDefault);
    EXPECT_TRUE(PointerComesTo(true)) << "once the panel's cursor is crDefault again";
}
