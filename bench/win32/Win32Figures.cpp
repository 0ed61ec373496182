// The Windows build's figures, under Wine: Project1.exe's start-up time to a
// visible main window and its processor time while idling, and the frame
// rate of the panel's idle-driven loop (a 185 by 201 TOpenGlPanel drawing
// the benchmark's triangle), beside the X11 figures of scripts/bench.
//   Win32Figures [QUICK]
#include "BenchFrame.h"
#include "Win32Inspect.h"

#include "Forms.h"
#include "OpenGlPanel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
using TClock = std::chrono::steady_clock;

// Takes the element at n / 2 of the sorted copy: of 9 values the fifth, of 4 the third, with no
// averaging. There must be at least one value.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Times each run from just before the process is created until a window of it is first listed,
// then closes it before the next run. One run without a window abandons the whole figure.
void StartUp(int runs)
{
    std::printf("== Project1.exe: start-up\n");
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = TClock::now();
        TWin32ChildProcess program(GLPANEL_BINARY_DIR "/Project1.exe");
        HWND window = nullptr;
        // Ends at the first window, after 30 s, or at once if the process did not start. The 1 ms
        // sleep leaves the processor to the program being timed, at the price of that much
        // resolution.
        while (program.Started() && !window && TClock::now() - start < std::chrono::seconds(30)) {
            std::vector<HWND> windows = program.Windows();
            if (!windows.empty())
                window = windows.front();
            else
                Sleep(1);
        }
        if (!window) {
            std::printf("no window within 30 s\n");
            return;
        }
        times.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
        // Posting does not wait for the program to handle the message; the wait below, limited to
        // 15 s, gives it time to leave before the next start.
        PostMessageW(window, WM_CLOSE, 0, 0);
        DWORD status = 0;
        program.WaitForExit(15000, status);
    }
    std::printf("start to main window visible (%d runs):", runs);
    for (double t : times)
        std::printf(" %.1f", t);
    std::printf(" ms\nstart to visible: median %.1f ms, min %.1f, max %.1f\n", Median(times),
        *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
}

void Idling(int seconds)
{
    std::printf("== Project1.exe: processor time\n");
    TWin32ChildProcess program(GLPANEL_BINARY_DIR "/Project1.exe");
    if (!program.WaitForWindow(30000)) {
        std::printf("no window within 30 s\n");
        return;
    }
    // Lets the work that follows the window's appearance settle, so that it falls into the
    // start-up figure and not the idling one.
    Sleep(500);
    double before = program.CpuSeconds();
    Sleep(static_cast<DWORD>(seconds) * 1000);
    std::printf("CPU in %d s idling: %.3f s (start-up before it: %.3f s)\n", seconds, program.CpuSeconds() - before, before);
}

// Derives from TObject so that its Draw can be bound to the panel's glDraw event.
class TFrameCounter : public TObject {
public:
    void Draw(TObject*)
    {
        DrawBenchFrame();
        ++Frames;
    }
    long Frames = 0;
};

// Counts the frames the panel draws while the application's message loop runs for a fixed time.
void FrameRate(int runs, double seconds)
{
    std::printf("== frame rate (%d runs of %.0f s, 185x201 panel)\n", runs, seconds);
    // Declared before the form and deleted after it, as the panel's event points at it.
    TFrameCounter counter;
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("Frame loop");
    form->SetBounds(192, 107, 870, 640);
    auto* panel = new TOpenGlPanel(form);
    panel->SetParent(form);
    panel->SetBounds(116, 52, 185, 201);
    panel->glDraw = TNotifyEvent(&counter, &TFrameCounter::Draw);
    form->Show();
    panel->InitGl();
    if (!panel->RenderingContext()) {
        std::printf("no GL context\n");
        return;
    }
    std::vector<double> rates;
    for (int run = 1; run <= runs; ++run) {
        counter.Frames = 0;
        auto end = TClock::now() + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(seconds));
        while (TClock::now() < end)
            Application->HandleMessage();
        // Divides by the time asked for: 12000 frames in a run of 2.0 s give 6000 fps.
        rates.push_back(static_cast<double>(counter.Frames) / seconds);
        std::printf("run %d: panel %.1f fps\n", run, rates.back());
    }
    std::printf("panel loop: median %.1f fps, min %.1f, max %.1f\n", Median(rates),
        *std::min_element(rates.begin(), rates.end()), *std::max_element(rates.begin(), rates.end()));
    delete form;
}
}

int main(int argc, char** argv)
{
    // QUICK counts only as the first argument and in capitals. The run counts chosen below are all
    // odd, so Median finds a true middle value.
    bool quick = argc > 1 && std::strcmp(argv[1], "QUICK") == 0;
    StartUp(quick ? 3 : 9);
    Idling(quick ? 3 : 10);
    FrameRate(quick ? 3 : 7, 2.0);
    return 0;
}
