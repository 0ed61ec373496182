// Forms on the screen: shown, and waited for until the server has them there.
#pragma once

#include <gtest/gtest.h>

class TForm;
class TWinControl;

// Shows the form and turns the loop until its window is viewable.
[[nodiscard]] ::testing::AssertionResult ShowUntilViewable(TForm& form);
// Turns the loop until the control's window is viewable (a child of a shown form, say).
[[nodiscard]] ::testing::AssertionResult WaitUntilViewable(TWinControl& control);
