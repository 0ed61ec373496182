// Instructions a program executes outside the GL driver, counted by
// callgrind: every instruction of the run, less what each call from outside
// into the driver cost with everything it called in turn. The driver is
// Mesa (its GLX and EGL, its gallium drivers, LLVM, libwayland-egl), glvnd's
// libraries, and code in no object at all: the dispatch stubs glvnd writes
// at run time.
//
// On Wayland the client library's reading and dispatching of events counts
// as the driver's too: it carries the events that answer the driver's own
// requests (each frame a wl_display.sync's callback and delete_id and a
// buffer's release), and whichever of the driver or the loop reads and
// dispatches first carries their cost, thousands of instructions a frame
// that moved from one run of the same loop to the next. What stays the
// program's: the requests it sends itself (wl_proxy_marshal*) and what its
// own listeners do when the library calls them.
#pragma once

#include "ChildProcess.h"
#include "PrivateDisplay.h"

#include <string>
#include <vector>

// A loop program and what its environment needs beyond the run's.
struct TLoopProgram {
    std::string Path;
    TEnvironmentChanges Environment;
};

bool IsGlDriverObject(const std::string& objectPath);

// The count for one callgrind output file (uncompressed or name-compressed).
// Throws std::runtime_error naming the file when it cannot be read.
long long InstructionsOutsideDriver(const std::string& callgrindFile);

// Instructions per frame outside the driver of each program's `frames`
// mode, counted inside BenchFrames only: (the count for 2N frames less the
// one for N) / N, which leaves out the first frames' one-off costs, under Mesa's
// softpipe so that no generated code escapes the count. All runs go at
// once, each on a display server of its own from `display`: windows of runs
// side by side on one screen would cover each other, and how often a loop
// is told so (or, for freeglut, how long it spins waiting to be uncovered)
// is not the same in two runs. Throws std::runtime_error naming a program
// whose run fails.
std::vector<double> InstructionsPerFrame(const std::vector<TLoopProgram>& programs, long frames,
    const TEnvironmentChanges& environment, const TPrivateDisplayMaker& display);

// Every instruction (the driver's too) from each program's start to the
// return of its first call of `swapFunction` (glXSwapBuffers, eglSwapBuffers),
// in its `frames` mode: the start-up's cost, free of the timing noise of a
// start. All runs go at once, each on a display server of its own. Throws
// std::runtime_error naming a program whose run fails.
std::vector<double> InstructionsToFirstFrame(const std::vector<TLoopProgram>& programs,
    const TEnvironmentChanges& environment, const TPrivateDisplayMaker& display, const std::string& swapFunction);
