// The command line every loop program of the benchmark shares, whichever
// toolkit drives its window:
//
//   PROGRAM frames N   draws N frames as fast as it can, then ends
//                      (the instruction counts; start-up with a large N);
//                      the frames are drawn inside BenchFrames, so a
//                      profiler can count them and nothing else, after
//                      BenchWarmUpFrames that are not counted
//   PROGRAM serve      answers commands on standard input, one a line:
//                        run SECONDS   frames for that long; answers "FRAMES CPU"
//                        idle SECONDS  waits for events, drawing nothing; answers "CPU"
//                        quit
//                      CPU is the process's processor time in seconds, all
//                      threads (the rasteriser's too).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

using TBenchClock = std::chrono::steady_clock;
TBenchClock::time_point BenchAfter(double seconds);
// What is left until `end`, for a wait with a limit: whole milliseconds,
// rounded up, so a wait never ends just short of it.
int MillisecondsUntil(TBenchClock::time_point end);
double SecondsUntil(TBenchClock::time_point end);

class TBenchLoop {
public:
    virtual ~TBenchLoop() = default;
    // One turn of the loop as a host of this toolkit writes it: its events,
    // one frame drawn, the buffers swapped.
    virtual void Turn() = 0;
    // The toolkit's own wait for events, drawing nothing, for about `seconds`.
    virtual void WaitFor(double seconds) = 0;
};

// Draws `frames` turns of the loop. Kept out of line under a plain name:
// callgrind counts only what runs inside it (--toggle-collect), so the
// start-up and the teardown, whose cost varies with what the X server
// happens to send, stay out of the per-frame figure.
extern "C" void BenchFrames(TBenchLoop& loop, long frames);
// What the compositor sends once a window is mapped (its configure and
// activation, which libdecor answers by drawing its frame) comes during the
// first frames, a few sooner or later from one run to the next: these
// frames are drawn before BenchFrames, so that none of it is counted.
constexpr long BenchWarmUpFrames = 50;

// Makes the loop (window shown, context current, GL state set) and runs the
// mode the command line names. Returns the process's exit status.
int BenchLoopMain(int argc, char** argv, const std::function<std::unique_ptr<TBenchLoop>()>& makeLoop);
