// The screen of a run on the null backend (GLPANEL_WINDOW_SYSTEM=null, no
// display at all): nothing is shown, and a GL panel's frames are read back
// from its off-screen surface through GL.
#pragma once

#include "WindowPixels.h"

class TWinControl;

// Whether this test program runs on the null backend.
bool RunsWithoutDisplay();

// The last frame a GL panel drew, as its off-screen surface holds it, top
// row first; empty for a control that is no GL panel with a context. The
// context current before is current again afterwards.
TWindowPixels OffScreenPanelPixels(TWinControl* control);
