/*
 * Turns the application's message loop for a bounded time, clears what a test left on it, and
 * reads the process and steady clocks in milliseconds.
 */
#include "LoopSupport.h"

#include "WaitUntil.h"

#include "Forms.h"

#include <chrono>
#include <ctime>

::testing::AssertionResult RunLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    return WaitUntil(done, std::chrono::milliseconds(timeoutMs), [] { Application->HandleMessage(10); });
}

void RunLoopFor(int periodMs)
{
    double deadline = MonotonicMilliseconds() + periodMs;
    // The deadline is checked between turns, so the last turn may run somewhat past it.
    while (MonotonicMilliseconds() < deadline)
        Application->HandleMessage(10);
}

void ResetApplicationLoop()
{
    Application->OnIdle = nullptr;
    Application->OnException = nullptr;
    Application->ResetTerminated();
}

double ProcessCpuMilliseconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, 1 s and 500,000,000 ns give 1000 + 500 = 1500 ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double MonotonicMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
