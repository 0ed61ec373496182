// The program icon, MAINICON: 32 by 32 pixels in 16 colours.
#pragma once

#include "WindowSystem.h"

TIconImage MainIcon();
