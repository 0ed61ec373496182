#include "LoopSupport.h"

#include "Forms.h"

#include <chrono>
#include <ctime>

bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    double deadline = MonotonicMilliseconds() + timeoutMs;
    while (!done()) {
        if (MonotonicMilliseconds() >= deadline)
            return done();
        Application->HandleMessage(10);
    }
    return true;
}

void RunLoopFor(int periodMs)
{
    double deadline = MonotonicMilliseconds() + periodMs;
    while (MonotonicMilliseconds() < deadline)
        Application->HandleMessage(10);
}

double ProcessCpuMilliseconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double MonotonicMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
