/*
 * Answers the screen questions for X11 by passing them to the Xvfb environment and the X
 * inspection functions.
 */
#include "Screen.h"

#include "XInspect.h"
#include "XvfbServer.h"

#include "Controls.h"

#include <cstdlib>

::testing::Environment* NewScreenEnvironment() { return new TXvfbEnvironment(); }

::testing::AssertionResult ScreenAvailable()
{
    // Checked first, so a DISPLAY that was merely inherited does not count as a screen of the
    // test's own.
    if (TXvfbEnvironment::DisplayName().empty())
        return ::testing::AssertionFailure() << "no X server of the test's own";
    return DisplayAvailable();
}

std::string ScreenName()
{
    const char* name = std::getenv("DISPLAY");
    return std::string("display ") + (name ? name : "(unset)");
}

TWindowPixels ControlPixels(TWinControl* control) { return ReadWindowPixels(XWindowOf(control->Handle())); }

::testing::AssertionResult SwappedFramesReadable() { return ::testing::AssertionSuccess(); }
