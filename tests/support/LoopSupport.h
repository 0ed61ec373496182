// Time-bounded message loops and process CPU time, for tests that run the
// application's loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>

// Turns Application->HandleMessage(10) until done() holds or timeoutMs have
// passed (WaitUntil with the loop as its pause); fails saying how long it waited.
[[nodiscard]] ::testing::AssertionResult RunLoopUntil(const std::function<bool()>& done, int timeoutMs);
// Turns the loop for the whole period (for "nothing happens" checks).
void RunLoopFor(int periodMs);

// What a test of the loop leaves behind for the next: no idle or exception
// handler, and a loop that is not terminated.
void ResetApplicationLoop();

// CPU time the whole process has used so far, in milliseconds.
double ProcessCpuMilliseconds();
// Wall-clock milliseconds from an arbitrary start (a steady clock).
double MonotonicMilliseconds();
