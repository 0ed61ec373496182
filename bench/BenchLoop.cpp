/*
 * Turns a toolkit's loop object into a program that draws a fixed number of frames or answers
 * timed commands from standard input. The mode is checked before the loop is made, so an unusable
 * command line ends with status 2 without opening a window. A standard exception from making or
 * running the loop gives status 1.
 */
#include "BenchLoop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>

TBenchClock::time_point BenchAfter(double seconds)
{
    return TBenchClock::now()
        + std::chrono::duration_cast<TBenchClock::duration>(std::chrono::duration<double>(seconds));
}

int MillisecondsUntil(TBenchClock::time_point end)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - TBenchClock::now()).count();
    // The cast drops the fraction, so 2.4 ms left becomes 2 and then 3.
    return left < 0 ? 0 : static_cast<int>(left) + 1;
}

double SecondsUntil(TBenchClock::time_point end)
{
    return std::chrono::duration<double>(end - TBenchClock::now()).count();
}

extern "C" [[gnu::noinline]] void BenchFrames(TBenchLoop& loop, long frames)
{
    for (long frame = 0; frame < frames; ++frame)
        loop.Turn();
}

namespace {

double ProcessCpuNow()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int Serve(TBenchLoop& loop)
{
    std::string command;
    double seconds = 0;
    while (std::cin >> command) {
        if (command == "quit")
            return 0;
        if (!(std::cin >> seconds) || seconds < 0) {
            std::fprintf(stderr, "serve: '%s' needs a number of seconds\n", command.c_str());
            return 2;
        }
        // Read after the command is parsed, so the time spent waiting for input is not charged to
        // it.
        double cpu = ProcessCpuNow();
        if (command == "run") {
            long frames = 0;
            // The clock is checked before each turn: zero seconds draws nothing, and the last
            // frame may end past the limit.
            for (auto end = BenchAfter(seconds); TBenchClock::now() < end; ++frames)
                loop.Turn();
            std::printf("%ld %.6f\n", frames, ProcessCpuNow() - cpu);
        } else if (command == "idle") {
            loop.WaitFor(seconds);
            std::printf("%.6f\n", ProcessCpuNow() - cpu);
        } else {
            std::fprintf(stderr, "serve: unknown command '%s' (run, idle, quit)\n", command.c_str());
            return 2;
        }
        // Standard output into a pipe is buffered in full, so without this a caller would wait for
        // an answer still held here.
        std::fflush(stdout);
    }
    return 0;
}
}

int BenchLoopMain(int argc, char** argv, const std::function<std::unique_ptr<TBenchLoop>()>& makeLoop)
{
    const char* mode = argc > 1 ? argv[1] : "";
    long frames = 0;
    if (std::strcmp(mode, "frames") == 0) {
        char* end = nullptr;
        frames = argc > 2 ? std::strtol(argv[2], &end, 10) : 0;
        // "12x" leaves end at the x and is refused; with no argument end stays null.
        if (frames <= 0 || !end || *end) {
            std::fprintf(stderr, "%s: 'frames' needs a positive number of frames\n", argv[0]);
            return 2;
        }
    } else if (std::strcmp(mode, "serve") != 0) {
        std::fprintf(stderr, "%s: give 'frames N' or 'serve'\n", argv[0]);
        return 2;
    }
    try {
        std::unique_ptr<TBenchLoop> loop = makeLoop();
        // Zero frames can only mean serve here, as the frames mode has refused it above.
        if (frames == 0)
            return Serve(*loop);
        for (long frame = 0; frame < BenchWarmUpFrames; ++frame)
            loop->Turn();
        BenchFrames(*loop, frames);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
