// Prints the figures of the frame loops and of the demo program; see
// scripts/bench, which runs each mode on an X server of its own.
//
//   glpanel_bench table [runs] [seconds] [start-ups] [idle seconds] [callgrind frames]
//                                           the frame loops side by side (see LoopTable.h);
//                                           BENCH_GLFW_WAYLAND_LIBRARIES names the folder
//                                           of GLFW's Wayland build, if unpacked
//   glpanel_bench startup [program] [runs]  process start to main window mapped
//   glpanel_bench idle [program] [seconds]  processor time idling and under the pointer
//   glpanel_bench hostmemory program [s]    peak resident memory of a rendering host
#include "LoopTable.h"
#include "ProgramFigures.h"
#include "Spread.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
void PrintSpread(const char* label, const TSpread& s, const char* unit)
{
    std::printf("%s: median %.1f %s, min %.1f, max %.1f (spread %.1f%%)\n", label, s.Median, unit, s.Min, s.Max,
        s.RelativePercent());
}

std::string Argument(int argc, char** argv, int index, const std::string& fallback)
{
    return index < argc ? std::string(argv[index]) : fallback;
}

std::string DefaultProgram(const char* name) { return std::string(GLPANEL_BINARY_DIR) + "/" + name; }

int Table(int argc, char** argv)
{
    TLoopTableSettings settings;
    settings.ProgramDirectory = DefaultProgram("bench");
    settings.Runs = std::stoi(Argument(argc, argv, 2, "9"));
    settings.RunSeconds = std::stod(Argument(argc, argv, 3, "2"));
    settings.StartupRuns = std::stoi(Argument(argc, argv, 4, "5"));
    settings.IdleSeconds = std::stod(Argument(argc, argv, 5, "3"));
    settings.CallgrindFrames = std::stol(Argument(argc, argv, 6, "2000"));
    if (const char* glfwWayland = std::getenv("BENCH_GLFW_WAYLAND_LIBRARIES"))
        settings.GlfwWaylandLibraries = glfwWayland;
    if (settings.Runs < 1 || settings.RunSeconds <= 0 || settings.StartupRuns < 1 || settings.IdleSeconds < 0
        || settings.CallgrindFrames < 0)
        throw std::runtime_error("table takes runs >= 1, seconds > 0, start-ups >= 1, idle seconds >= 0 and "
                                 "callgrind frames >= 0 (0: none)");
    PrintLoopTable(settings);
    return 0;
}

int Startup(const std::string& program, int runs)
{
    std::vector<double> times = StartToMapTimes(program, runs);
    std::printf("start to main window mapped (%d runs):", runs);
    for (double t : times)
        std::printf(" %.1f", t);
    std::printf(" ms\n");
    PrintSpread("start to map", SpreadOf(times), "ms");
    return 0;
}

int Idle(const std::string& program, double seconds)
{
    TIdleFigures figures = IdleFigures(program, seconds, 185, 201);
    std::printf("CPU in %.0f s idling: %.3f s\n", seconds, figures.IdleCpuSeconds);
    std::printf("CPU in %.0f s with the pointer over and off the panel every 100 ms: %.3f s\n", seconds,
        figures.PointerCpuSeconds);
    std::printf("peak resident memory idling (VmHWM): %.1f MiB\n", figures.PeakResidentKiB / 1024.0);
    return 0;
}

int HostMemory(const std::string& program, double seconds)
{
    long peak = PeakResidentKiBAfter(program, seconds);
    std::printf("peak resident memory rendering (%s, VmHWM): %.1f MiB\n", program.c_str(), peak / 1024.0);
    return 0;
}

int Run(int argc, char** argv)
{
    std::string mode = Argument(argc, argv, 1, "table");
    if (mode == "table")
        return Table(argc, argv);
    if (mode == "startup")
        return Startup(Argument(argc, argv, 2, DefaultProgram("Project1")), std::stoi(Argument(argc, argv, 3, "9")));
    if (mode == "idle")
        return Idle(Argument(argc, argv, 2, DefaultProgram("Project1")), std::stod(Argument(argc, argv, 3, "10")));
    if (mode == "hostmemory")
        return HostMemory(Argument(argc, argv, 2, DefaultProgram("CubeDemo")), std::stod(Argument(argc, argv, 3, "3")));
    std::fprintf(stderr, "glpanel_bench: unknown mode '%s' (table, startup, idle, hostmemory)\n", mode.c_str());
    return 2;
}
}

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "glpanel_bench: %s\n", error.what());
        return 1;
    }
}
