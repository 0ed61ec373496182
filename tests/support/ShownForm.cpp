#include "ShownForm.h"

#include "LoopSupport.h"
#include "XInspect.h"

#include "Forms.h"

namespace {
// Generous: a loaded machine maps slowly, and only a failure waits this long.
constexpr int ViewableLimitMs = 5000;
}

::testing::AssertionResult ShowUntilViewable(TForm& form)
{
    form.Show();
    return WaitUntilViewable(form);
}

::testing::AssertionResult WaitUntilViewable(TWinControl& control)
{
    Window window = XWindowOf(control.Handle());
    ::testing::AssertionResult viewable
        = RunLoopUntil([window] { return WindowScreenGeometry(window).Viewable; }, ViewableLimitMs);
    if (!viewable)
        viewable << " for the window of '" << control.Name() << "' to become viewable";
    return viewable;
}
