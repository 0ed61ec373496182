// An X server of the test's own (Xvfb), for tests that change server-wide
// state (the root window's resources, the pointer, the keyboard focus, the
// windows on screen) or the server itself (its extensions, its loss), which
// would disturb tests running in parallel on a shared server.
#pragma once

#include "ChildProcess.h"

// GoogleTest before Xlib anywhere: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TXvfbServer {
public:
    // Starts Xvfb (1280x1024x24, 96 dpi, no TCP) with the extra arguments
    // (e.g. {"-extension", "GLX"}) on a free display far above the numbers
    // people start by hand, and waits until it accepts connections. Throws
    // std::runtime_error naming what went wrong when it cannot.
    explicit TXvfbServer(const std::vector<std::string>& extraArguments = {});
    // Stops the server.
    ~TXvfbServer();
    TXvfbServer(const TXvfbServer&) = delete;
    TXvfbServer& operator=(const TXvfbServer&) = delete;

    // ":N", for DISPLAY or XOpenDisplay.
    const std::string& DisplayName() const { return FDisplayName; }
    bool Running() const { return FServer && FServer->Running(); }
    pid_t Pid() const { return FServer ? FServer->Pid() : -1; }

    // Ends the server now: asked to stop (SIGTERM, which removes its lock
    // file and socket), killed if it lingers. Its clients lose their
    // connection either way.
    void Kill();

private:
    std::unique_ptr<TChildProcess> FServer;
    std::string FDisplayName;
};

// Sets $DISPLAY (unsets it for an empty name) for the lifetime of the object
// and puts the old value back.
class TDisplayOverride {
public:
    explicit TDisplayOverride(const std::string& name);
    ~TDisplayOverride();
    TDisplayOverride(const TDisplayOverride&) = delete;
    TDisplayOverride& operator=(const TDisplayOverride&) = delete;

private:
    bool FHadValue = false;
    std::string FOldValue;
};

// A whole test program on a server of its own, with DISPLAY pointing at it:
// register it with ::testing::AddGlobalTestEnvironment. Torn down in order:
// the application's windows, then the widget layer's connection, then the
// server.
class TXvfbEnvironment : public ::testing::Environment {
public:
    explicit TXvfbEnvironment(std::vector<std::string> extraArguments = {});

    void SetUp() override;
    void TearDown() override;

    // ":N", or empty when the server could not be started (SetUp has said why).
    static std::string DisplayName();

private:
    std::vector<std::string> FExtraArguments;
    std::unique_ptr<TDisplayOverride> FDisplay;
    static std::unique_ptr<TXvfbServer> FServer;
};
