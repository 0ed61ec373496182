// For a test program whose own process uses the widget layer: an X server
// started for the whole program, with DISPLAY pointing at it, and torn down
// in the right order (windows, then the connection, then the server).
#pragma once

#include "XserverProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TXserverTestEnvironment : public ::testing::Environment {
public:
    explicit TXserverTestEnvironment(std::vector<std::string> extraArguments = {});

    void SetUp() override;
    void TearDown() override;

    // ":N", or empty when the server could not be started (SetUp has said why).
    static std::string DisplayName();

private:
    std::vector<std::string> FExtraArguments;
    static std::unique_ptr<TXserverProcess> FServer;
};
