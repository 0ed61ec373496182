// Start-up to the first frame of a loop program on Wayland, seen from
// outside as a user would: the program runs on a weston of the benchmark's
// own that shows its output in a window of the X server on $DISPLAY
// (weston's x11 backend), and the frame counts as shown from the moment a
// part of that window weston has drawn holds the finished frame. Where on
// the output is up to weston (a top-level cannot be placed), so what weston
// draws is searched for it.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <optional>
#include <string>

class TWestonServer;
struct _XDisplay;

class TWestonFirstFrame {
public:
    // Starts the compositor. Throws std::runtime_error naming what went
    // wrong when $DISPLAY is unset or weston cannot be started there.
    TWestonFirstFrame();
    ~TWestonFirstFrame();
    TWestonFirstFrame(const TWestonFirstFrame&) = delete;
    TWestonFirstFrame& operator=(const TWestonFirstFrame&) = delete;

    // Milliseconds from just before the program starts (its `frames` mode,
    // with the environment changed and pointed at this compositor) to its
    // frame on the output; throws std::runtime_error naming the program when
    // none shows within 10 s. Returns once the program's window is gone again.
    double StartToFirstFrameMs(const std::string& program, const TEnvironmentChanges& environment);

private:
    struct TPoint {
        int X = 0;
        int Y = 0;
    };
    // The centre of a finished frame in what weston has drawn since the last
    // look, if there is one; waits up to a few milliseconds for a drawing.
    std::optional<TPoint> FrameInNewDrawing();
    std::optional<TPoint> FrameIn(int left, int top, int width, int height);
    bool FrameCentredAt(TPoint point);
    void ForgetDrawing();

    std::unique_ptr<TWestonServer> FWeston;
    // Xlib's Display, Window and Damage, whose header stays out of this
    // one: its macros break GoogleTest's headers read after it.
    _XDisplay* FDisplay = nullptr;
    unsigned long FOutput = 0;
    int FDamageEvent = 0;
    unsigned long FDamage = 0;
};
