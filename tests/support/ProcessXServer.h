// A private X server (Xvfb) for tests that must own the whole screen: the
// pointer they move and the windows they count are not shared with tests
// running in parallel on the common display.
#pragma once

#include "Process.h"

#include <memory>
#include <string>

class TPrivateXServer {
public:
    // Starts Xvfb on a free display (1280x1024x24, 96 dpi, no TCP) and waits
    // until it accepts connections. Throws std::runtime_error when it cannot.
    TPrivateXServer();
    // Stops the server.
    ~TPrivateXServer();
    TPrivateXServer(const TPrivateXServer&) = delete;
    TPrivateXServer& operator=(const TPrivateXServer&) = delete;

    // ":N", for DISPLAY or XOpenDisplay.
    const std::string& DisplayName() const { return FDisplayName; }

private:
    std::unique_ptr<TProgramProcess> FServer;
    std::string FDisplayName;
};
