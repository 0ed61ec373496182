/*
 * Measures a program by starting it as a child, waiting for its window through a TClientWatch,
 * reading figures and then closing it. Each function creates the watch before the child, so it is
 * already in place when the window is mapped. Processor time and memory are looked up by process
 * id, so they have to be read before Close ends the child. An unset display, a window that does
 * not appear in time or a missing panel ends the measurement with std::runtime_error.
 */
#include "ProgramFigures.h"

#include "ChildProcess.h"
#include "ProcessStats.h"
#include "XInspect.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string DisplayName()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        throw std::runtime_error("DISPLAY is not set");
    return display;
}

// The program's main window, once mapped.
Window WaitForWindow(TClientWatch& watch, const std::string& program)
{
    Window window = watch.WaitForTopLevelMap(milliseconds(10000));
    if (!window)
        throw std::runtime_error(program + " mapped no window within 10 s");
    return window;
}

// Asks politely first, so the program can run its own shutdown, and kills it only if it is still
// there after 5 s.
void Close(TClientWatch& watch, TChildProcess& child, Window window)
{
    watch.RequestClose(window);
    if (!child.WaitForExit(milliseconds(5000)))
        child.Kill();
}
}

std::vector<double> StartToMapTimes(const std::string& program, int runs)
{
    std::string display = DisplayName();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // Made before the clock starts, so that connecting the watch is not counted as start-up
        // time.
        TClientWatch watch(display);
        auto start = Clock::now();
        TChildProcess child(program, {}, OnDisplay(display));
        Window window = WaitForWindow(watch, program);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        Close(watch, child, window);
    }
    return times;
}

TIdleFigures IdleFigures(const std::string& program, double seconds, int panelWidth, int panelHeight)
{
    std::string display = DisplayName();
    TClientWatch watch(display);
    TChildProcess child(program, {}, OnDisplay(display));
    Window window = WaitForWindow(watch, program);
    // Start-up work (layout, fonts, the first paint) is not idling.
    std::this_thread::sleep_for(milliseconds(500));

    TIdleFigures figures;
    auto span = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    double before = ProcessCpuSeconds(child.Pid());
    std::this_thread::sleep_for(span);
    // The difference of two readings leaves out the processor time spent on start-up.
    figures.IdleCpuSeconds = ProcessCpuSeconds(child.Pid()) - before;

    Window panel = watch.FindChildOfSize(window, panelWidth, panelHeight);
    if (!panel)
        throw std::runtime_error(program + " has no " + std::to_string(panelWidth) + " by "
            + std::to_string(panelHeight) + " child window");
    before = ProcessCpuSeconds(child.Pid());
    auto end = Clock::now() + span;
    bool over = false;
    // Each deadline is reckoned from the previous one, not from the current time, so delays do not
    // add up. With a span of 2 s there are 20 moves, alternately onto the panel and off it,
    // starting on the panel.
    for (auto next = Clock::now(); next < end; next += milliseconds(100)) {
        over = !over;
        if (over)
            watch.MovePointer(panel, panelWidth / 2, panelHeight / 2);
        else
            watch.MovePointer(window, 10, 10);
        std::this_thread::sleep_until(next + milliseconds(100));
    }
    figures.PointerCpuSeconds = ProcessCpuSeconds(child.Pid()) - before;
    // VmHWM is the kernel's high-water mark, so one reading at the end covers start-up and both
    // spans.
    figures.PeakResidentKiB = static_cast<long>(ProcessStatusKiB(child.Pid(), "VmHWM"));
    Close(watch, child, window);
    return figures;
}

long PeakResidentKiBAfter(const std::string& program, double seconds)
{
    std::string display = DisplayName();
    TClientWatch watch(display);
    TChildProcess child(program, {}, OnDisplay(display));
    Window window = WaitForWindow(watch, program);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    long peak = static_cast<long>(ProcessStatusKiB(child.Pid(), "VmHWM"));
    Close(watch, child, window);
    return peak;
}
