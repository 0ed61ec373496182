// An X server of the test's own (Xvfb picks a free display number), for tests
// that change server-wide state such as the root window's resources, which
// would disturb tests running in parallel on the shared server.
#pragma once

#include <string>
#include <sys/types.h>

class TXvfbServer {
public:
    // Starts the server and waits until it accepts connections; Name() is
    // empty when it could not be started.
    TXvfbServer();
    ~TXvfbServer();
    TXvfbServer(const TXvfbServer&) = delete;
    TXvfbServer& operator=(const TXvfbServer&) = delete;

    const std::string& Name() const { return FName; }

private:
    pid_t FPid = -1;
    std::string FName;
};

// Sets $DISPLAY (unsets it for an empty name) for the lifetime of the object and puts the old value back.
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

// A whole test program on a server of its own: register it with
// ::testing::AddGlobalTestEnvironment. For tests that move the pointer or the
// keyboard focus, which are shared by everything on one server.
#include <gtest/gtest.h>
#include <memory>

class TPrivateXServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<TXvfbServer> FServer;
    std::unique_ptr<TDisplayOverride> FDisplay;
};
