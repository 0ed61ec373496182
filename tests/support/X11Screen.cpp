/*
 * Answers the tests' questions about the screen, choosing at run time between an X server and the
 * null backend. With a display, window state and pixels come from the X server through the
 * inspection functions; without one, they come from the window system itself and from off-screen
 * panels. The test environment has to be set up before ScreenAvailable is asked, since the private
 * server has no name until then.
 */
#include "Screen.h"

#include "NullScreen.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "Controls.h"

#include <cstdlib>

// On the null backend there is no screen to start, and GL panels are read
// back from their off-screen surfaces.
::testing::Environment* NewScreenEnvironment()
{
    return RunsWithoutDisplay() ? new ::testing::Environment() : new TXvfbEnvironment();
}

::testing::AssertionResult ScreenAvailable()
{
    if (RunsWithoutDisplay())
        return ::testing::AssertionSuccess();
    // Asked before DisplayAvailable, which accepts whatever server DISPLAY names: if the private
    // one failed to start, the variable still holds its old value, perhaps the user's desktop.
    if (TXvfbEnvironment::DisplayName().empty())
        return ::testing::AssertionFailure() << "no X server of the test's own";
    return DisplayAvailable();
}

std::string ScreenName()
{
    if (RunsWithoutDisplay())
        return "no display (the null backend)";
    const char* name = std::getenv("DISPLAY");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return std::string("display ") + (name ? name : "(unset)");
}

std::uint32_t ButtonFaceRgb() { return 0xF0F0F0; }

bool WindowShownOnScreen(TWinControl* control)
{
    if (RunsWithoutDisplay())
        return WindowSystem().WindowViewable(control->Handle());
    return WindowScreenGeometry(XWindowOf(control->Handle())).Viewable;
}

TWindowPixels ControlPixels(TWinControl* control)
{
    return RunsWithoutDisplay() ? OffScreenPanelPixels(control) : ReadWindowPixels(XWindowOf(control->Handle()));
}

::testing::AssertionResult SwappedFramesReadable() { return ::testing::AssertionSuccess(); }

::testing::AssertionResult UnswappedFramesHidden()
{
    if (RunsWithoutDisplay())
        return ::testing::AssertionFailure() << "a panel drawn off screen has one buffer, read back swapped or not";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ControlDrawingReadable()
{
    if (RunsWithoutDisplay())
        return ::testing::AssertionFailure() << "the null backend draws nothing but GL";
    return ::testing::AssertionSuccess();
}
