// A display server of one measurement's own (an Xvfb, a headless weston),
// and what points a loop program at it.
#pragma once

#include "ChildProcess.h"

#include <functional>
#include <memory>

struct TPrivateDisplay {
    std::shared_ptr<void> Server; // stopped when the last copy goes
    TEnvironmentChanges Environment;
};
using TPrivateDisplayMaker = std::function<TPrivateDisplay()>;

// Throws std::runtime_error naming what went wrong when the server cannot be started.
TPrivateDisplay PrivateXvfb();

// `base` with every change of `more` on top.
TEnvironmentChanges WithChanges(TEnvironmentChanges base, const TEnvironmentChanges& more);
