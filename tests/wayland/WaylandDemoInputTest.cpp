// The demo programs' input on Wayland as their user gives it: each runs as
// a child process on a weston of the test's own in a window of the test's
// Xvfb (x11-backend), driven by XTest there and watched from outside
// through weston's scene graph and screenshots. Project1 hides the pointer
// over its panel (no cursor view at all) and shows it over the form.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "WaitUntil.h"
#include "WestonServer.h"
#include "XvfbServer.h"

#include <chrono>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {
// Sanitizer builds start several times slower; the bounds leave room for them.
constexpr auto StartLimit = 30s;
constexpr auto ShowLimit = 5s;

// A demo program on a weston with a seat, and its form's content (the
// top-level surface) once shown.
class TDemoOnWeston {
public:
    TDemoOnWeston(const std::string& program, const std::vector<std::string>& arguments, std::string title)
        : FWeston(FXvfb.DisplayName())
        , FProgram(GLPANEL_BINARY_DIR "/" + program, arguments, FWeston.Environment())
        , FTitle(std::move(title))
    {
    }

    ::testing::AssertionResult WaitUntilShown()
    {
        ::testing::AssertionResult shown = WaitUntil(
            [&] {
                std::optional<TWestonView> view = FWeston.SceneGraph().TopLevel(FTitle);
                if (view && view->Pid == FProgram.Pid())
                    Content = *view;
                return Content.Pid == FProgram.Pid() || !FProgram.Running();
            },
            StartLimit);
        if (!shown || !FProgram.Running())
            return ::testing::AssertionFailure() << "no top-level '" << FTitle << "' shown; stderr: " << FProgram.StandardError();
        return ::testing::AssertionSuccess();
    }

    // The pointer to (x, y) of the form's client area.
    void MovePointer(int x, int y) { FWeston.MovePointer(Content.Left + x, Content.Top + y); }

    // Whether weston shows a cursor, and whose.
    std::optional<TWestonView> Cursor() const { return FWeston.SceneGraph().Cursor(); }

    TWestonServer& Weston() { return FWeston; }
    TChildProcess& Program() { return FProgram; }
    TWestonView Content;

private:
    TXvfbServer FXvfb;
    TWestonServer FWeston;
    TChildProcess FProgram;
    std::string FTitle;
};
}

TEST(Project1PointerOnWeston, IsHiddenOverThePanelAndShownOverTheForm)
{
    TDemoOnWeston project1("Project1", {}, "Form1");
    ASSERT_TRUE(project1.WaitUntilShown());
    // The panel: 185x201 at (116, 52) of the form's client area.
    struct TCase {
        const char* Where;
        int X;
        int Y;
        bool Shown;
    };
    const TCase cases[] = {
        { "over the form", 40, 30, true },
        { "over the panel's middle", 116 + 92, 52 + 100, false },
        { "over the form, right of the panel", 116 + 185 + 20, 52 + 100, true },
        { "just inside the panel's top-left corner", 117, 53, false },
        { "over the form, below the panel", 116 + 92, 52 + 201 + 20, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        project1.MovePointer(c.X, c.Y);
        // Shown, it is the program's own (the desktop's shell shows one of its own elsewhere).
        auto asExpected = [&] {
            std::optional<TWestonView> cursor = project1.Cursor();
            return c.Shown ? cursor && cursor->Pid == project1.Program().Pid() : !cursor;
        };
        EXPECT_TRUE(WaitUntil(asExpected, ShowLimit)) << (c.Shown ? "no cursor of the program's over the form" : "a cursor over the panel");
    }
}
