// What a test sees of the screen, whichever window system the program is
// built for: a screen to show windows on, the pixels a control shows,
// whether a GL panel's swapped frames are among them. X11Screen.cpp (which
// serves the null backend as well, NullScreen.h) and
// win32/support/Win32Screen.cpp implement it; the build takes the one of its
// window system.
#pragma once

#include "WindowPixels.h"

#include <gtest/gtest.h>

#include <string>

class TWinControl;

// A screen of the program's own where the window system gives one (an Xvfb
// on X11, so that tests running in parallel do not cover each other's
// windows): register it with ::testing::AddGlobalTestEnvironment.
::testing::Environment* NewScreenEnvironment();

// Success when windows can be shown and read back; the message says what is missing.
::testing::AssertionResult ScreenAvailable();
// The screen's name, for messages.
std::string ScreenName();

// Whether the control's window can be seen: shown and mapped on the screen,
// as the window system itself says (the null backend: shown).
bool WindowShownOnScreen(TWinControl* control);

// The colour a control painted in clBtnFace shows: the system's own on
// Windows (GetSysColor), the light theme's F0F0F0 on X11, which has no
// system colours to ask.
std::uint32_t ButtonFaceRgb();

// The pixels a control shows right now (what it and its children painted),
// top row first.
TWindowPixels ControlPixels(TWinControl* control);
// Whether the frames a GL panel swaps can be read back from the screen with
// ControlPixels; the failure says why not.
::testing::AssertionResult SwappedFramesReadable();
// Whether a frame drawn but not swapped stays out of what ControlPixels
// reads: not where a panel's one buffer is what is read (the null backend).
::testing::AssertionResult UnswappedFramesHidden();
// Whether what a control paints without GL (fills, lines, text) can be read
// back with ControlPixels: not where drawing goes nowhere (the null backend).
::testing::AssertionResult ControlDrawingReadable();
