#include "ShownForm.h"

#include "LoopSupport.h"
#include "Screen.h"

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
    ::testing::AssertionResult viewable
        = RunLoopUntil([&control] { return WindowShownOnScreen(&control); }, ViewableLimitMs);
    if (!viewable)
        viewable << " for the window of '" << control.Name() << "' to become viewable";
    return viewable;
}
