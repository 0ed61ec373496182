// The cursor table on the Win32 backend: the system cursor a control shows
// under the pointer for each cursor (none for crNone), and a change of a
// shown control's cursor taking effect where the pointer already is.
#include <gtest/gtest.h>

#include "LoopSupport.h"
#include "ShownForm.h"
#include "Win32Inspect.h"

#include "ExtCtrls.h"
#include "Forms.h"

#include <memory>
#include <vector>

namespace {
// A null module makes LoadCursorW return the system's shared cursor, so the same id gives the same
// handle each time: the tests can compare handles, and nobody destroys them.
HCURSOR SystemCursor(LPCWSTR id) { return LoadCursorW(nullptr, id); }

class Cursors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form has no owner, so the fixture's pointer alone deletes it.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetCaption("Cursors");
    }

    // Shows the form above other tests' windows, which share the screen.
    ::testing::AssertionResult Shown()
    {
        ::testing::AssertionResult viewable = ShowUntilViewable(*Form);
        if (viewable)
            SetWindowPos(Form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return viewable;
    }

    TPanel* NewPanel(int left, int top, int size, TCursor cursor)
    {
        // The form is passed as owner and no test deletes a panel; the raw pointer is used only
        // while the fixture still holds the form.
        auto* panel = new TPanel(Form.get());
        panel->SetParent(Form.get());
        panel->SetBounds(left, top, size, size);
        panel->SetCursor(cursor);
        return panel;
    }

    // Turns client coordinates into the screen coordinates that CursorAfterPointerMovesTo takes.
    // Call it after Shown(), when the window is in place.
    static POINT PointIn(TWinControl* control, int x, int y)
    {
        POINT p { x, y };
        ClientToScreen(control->Handle(), &p);
        return p;
    }

    std::unique_ptr<TForm> Form;
};
}

TEST_F(Cursors, EachControlShowsItsSystemCursorAndNoneForCrNone)
{
    const struct {
        const char* Name;
        TCursor Cursor;
        LPCWSTR Shape; // null: no cursor at all
    } cases[] = {
        { "crNone", crNone, nullptr },
        { "crDefault", crDefault, IDC_ARROW },
        { "crArrow", crArrow, IDC_ARROW },
        { "crCross", crCross, IDC_CROSS },
        { "crIBeam", crIBeam, IDC_IBEAM },
        { "crHandPoint", crHandPoint, IDC_HAND },
        { "crHourGlass", crHourGlass, IDC_WAIT },
        { "crSizeNS", crSizeNS, IDC_SIZENS },
        { "crSizeWE", crSizeWE, IDC_SIZEWE },
        { "crSizeNESW", crSizeNESW, IDC_SIZENESW },
        { "crSizeNWSE", crSizeNWSE, IDC_SIZENWSE },
        { "crUpArrow", crUpArrow, IDC_UPARROW },
        { "crNo", crNo, IDC_NO },
    };
    std::vector<TPanel*> panels;
    int left = 10;
    for (const auto& c : cases) {
        panels.push_back(NewPanel(left, 10, 24, c.Cursor));
        // Panels 24 wide at a step of 28 leave gaps of 4. The thirteenth starts at 10 + 12 * 28 =
        // 346 and ends at 370, within the form's 400.
        left += 28;
    }
    ASSERT_TRUE(Shown());
    HCURSOR arrow = SystemCursor(IDC_ARROW);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        HCURSOR expected = cases[i].Shape ? SystemCursor(cases[i].Shape) : nullptr;
        EXPECT_EQ(CursorAfterPointerMovesTo(PointIn(panels[i], 12, 12)), expected) << "over the control";
        // The panels end at y = 34, so (200, 200) is bare form. Going back there each time means
        // that a cross or a hidden cursor cannot be left over from the panel before.
        EXPECT_EQ(CursorAfterPointerMovesTo(PointIn(Form.get(), 200, 200)), arrow)
            << "over the form, outside every control";
    }
}

TEST_F(Cursors, ChangingTheCursorOfAShownControlTakesEffectWithoutAMove)
{
    TPanel* panel = NewPanel(10, 10, 100, crDefault);
    ASSERT_TRUE(Shown());
    // This is the last pointer move in the test: from here on only SetCursor can change what
    // GetCursor reports.
    ASSERT_EQ(CursorAfterPointerMovesTo(PointIn(panel, 50, 50)), SystemCursor(IDC_ARROW))
        << "over the panel with the default cursor";
    const struct {
        TCursor Cursor;
        // Each step expects something other than the one before it (arrow, none, cross, arrow), so
        // a change without effect shows up.
        HCURSOR Shown;
    } steps[] = {
        { crNone, nullptr },
        { crCross, SystemCursor(IDC_CROSS) },
        { crDefault, SystemCursor(IDC_ARROW) },
    };
    for (const auto& step : steps) {
        panel->SetCursor(step.Cursor);
        RunLoopFor(100);
        EXPECT_EQ(GetCursor(), step.Shown) << "once the panel's cursor is " << step.Cursor;
    }
}
