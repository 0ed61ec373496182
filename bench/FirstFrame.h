// Start-up to the first frame of a loop program, seen from outside as a user
// would: from just before the program is started to the moment the centre of
// its 185 by 201 window shows the finished frame's colour on the screen.
#pragma once

#include "ChildProcess.h"

#include <string>

// Milliseconds; throws std::runtime_error naming the program when no frame
// shows within 10 s.
double StartToFirstFrameMs(const std::string& program, const TEnvironmentChanges& environment);
