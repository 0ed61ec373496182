// The one bounded wait of the suites: nothing in a test waits without a limit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// Checks done() until it holds, pausing between checks, for at most limit.
// The pause is a 10 ms sleep unless given (turning the application's loop,
// say). The result fails, saying how long it waited, when done() never held;
// say what was awaited with <<: ASSERT_TRUE(WaitUntil(...)) << "no frame".
[[nodiscard]] ::testing::AssertionResult WaitUntil(
    const std::function<bool()>& done, std::chrono::milliseconds limit, const std::function<void()>& pause = nullptr);
