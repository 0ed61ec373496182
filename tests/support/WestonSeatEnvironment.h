// A whole test program on a weston of its own with a seat: weston's
// x11-backend in a window of an Xvfb of the program's own, $DISPLAY on that
// Xvfb (XTest input there reaches weston's clients) and the program's
// window system pointed at weston. Register it with
// ::testing::AddGlobalTestEnvironment. Torn down in order: the
// application's windows, the widget layer's connection, weston, the Xvfb.
#pragma once

#include "WestonServer.h"
#include "WindowSystem.h"
#include "XvfbServer.h"

#include <memory>
#include <optional>

class TWestonSeatEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    // The compositor, or null when it could not be started (SetUp has said why).
    static TWestonServer* Weston();
    // Where weston shows (0, 0) of a window of this process's Wayland
    // connection, from the scene graph's view of its top-level window's
    // surface; none while that is not on the output.
    static std::optional<TPoint> ClientOriginOnOutput(HWND window);

private:
    TXvfbEnvironment FXvfb;
    static std::unique_ptr<TWestonServer> FWeston;
};
