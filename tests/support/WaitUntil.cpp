/*
 * Polls a condition against a steady clock, which changes to the system time do not disturb. The
 * condition is looked at before the clock, so one that already holds succeeds even with a limit of
 * zero.
 */
#include "WaitUntil.h"

#include <thread>

::testing::AssertionResult WaitUntil(
    const std::function<bool()>& done, std::chrono::milliseconds limit, const std::function<void()>& pause)
{
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    while (!done()) {
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (waited >= limit) {
            // The last look, after the deadline, counts too.
            if (done())
                break;
            return ::testing::AssertionFailure() << "not so after waiting " << waited.count() << " ms";
        }
        if (pause)
            pause();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ::testing::AssertionSuccess();
}
