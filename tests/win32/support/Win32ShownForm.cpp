// Forms on the screen, on Windows: shown, and waited for until the system
// has them visible (the X11 suite asks the X server instead).
#include "ShownForm.h"

#include "LoopSupport.h"

#include "Forms.h"

::testing::AssertionResult WaitUntilViewable(TWinControl& control)
{
    HWND window = control.Handle();
    return RunLoopUntil([window] { return IsWindowVisible(window) != 0; }, 10000) << control.Name() << " never became visible";
}

::testing::AssertionResult ShowUntilViewable(TForm& form)
{
    form.Show();
    return WaitUntilViewable(form);
}
