// The Windows build's figures, under Wine, each beside a bare Win32 program
// making the same windows (bench/win32/BareWindows.h): Project1.exe's
// start-up to a visible main window and its peak memory beside
// BareWin32.exe's, CubeDemo.exe's peak memory beside BareWgl.exe's, which
// draws the benchmark's frame through WGL,
// Project1's processor time while idling, and the frame rate of the panel's
// idle-driven loop (a 185 by 201 TOpenGlPanel drawing the benchmark's
// triangle) beside a bare WGL loop drawing it in a window of the same size.
// Each ratio is printed with the most (or least) it should be.
//   Win32Figures [QUICK]
#include "BareGl.h"
#include "BareWindows.h"
#include "BenchFrame.h"
#include "Win32Inspect.h"

#include "Forms.h"
#include "OpenGlPanel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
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

const std::string Project1 = GLPANEL_BINARY_DIR "/Project1.exe";
const std::string CubeDemo = GLPANEL_BINARY_DIR "/CubeDemo.exe";
const std::string Bare = GLPANEL_BINARY_DIR "/BareWin32.exe";
const std::string BareGl = GLPANEL_BINARY_DIR "/BareWgl.exe";

void PrintRatio(const char* what, double ratio, const char* bound)
{
    std::printf("%s: %.3f (%s)\n", what, ratio, bound);
}

void PrintSeries(const char* name, const std::vector<double>& values, const char* unit)
{
    std::printf("%s:", name);
    for (double value : values)
        std::printf(" %.1f", value);
    std::printf(" %s; median %.1f\n", unit, Median(values));
}

// From CreateProcessW to its first visible top-level window, in ms; -1 when
// none shows within 30 s. The program is closed afterwards.
double StartToVisible(const std::string& program)
{
    auto start = TClock::now();
    TWin32ChildProcess child(program);
    HWND window = nullptr;
    while (child.Started() && !window && TClock::now() - start < std::chrono::seconds(30)) {
        std::vector<HWND> windows = child.Windows();
        if (!windows.empty())
            window = windows.front();
        else
            Sleep(1);
    }
    if (!window)
        return -1.0;
    double elapsed = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD status = 0;
    child.WaitForExit(15000, status);
    return elapsed;
}

// Rounds alternate between the two programs, so a machine busier in one
// part of the run weighs on both.
void StartUp(int runs)
{
    std::printf("== start to main window visible (%d runs each, alternating)\n", runs);
    std::vector<double> panel, bare;
    for (int i = 0; i < runs; ++i) {
        double p = StartToVisible(Project1);
        double b = StartToVisible(Bare);
        if (p < 0 || b < 0) {
            std::printf("no window within 30 s\n");
            return;
        }
        panel.push_back(p);
        bare.push_back(b);
    }
    PrintSeries("Project1.exe", panel, "ms");
    PrintSeries("BareWin32.exe", bare, "ms");
    std::vector<double> ratios;
    for (std::size_t i = 0; i < panel.size(); ++i)
        ratios.push_back(panel[i] / bare[i]);
    std::printf("per round (Project1/bare): min %.2f, max %.2f\n", *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));
    PrintRatio("start to visible, Project1/bare (medians)", Median(panel) / Median(bare), "at most 1.05");
}

// The program's peak resident memory, in KiB, a second after its window
// shows; -1 when it shows none.
long PeakMemoryOf(const std::string& program)
{
    TWin32ChildProcess child(program);
    if (!child.WaitForWindow(30000))
        return -1;
    Sleep(1000);
    return child.PeakMemoryKiB();
}

void PeakMemory(const char* name, const std::string& program, const char* bareName, const std::string& bare, int runs)
{
    std::vector<double> ours, bares;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(static_cast<double>(PeakMemoryOf(program)) / 1024.0);
        bares.push_back(static_cast<double>(PeakMemoryOf(bare)) / 1024.0);
    }
    std::printf("== peak memory: %s (%d runs each)\n", name, runs);
    PrintSeries(name, ours, "MiB");
    PrintSeries(bareName, bares, "MiB");
    std::string what = std::string("peak memory, ") + name + "/" + bareName + " (medians)";
    PrintRatio(what.c_str(), Median(ours) / Median(bares), "at most 1.1");
}

void Idling(int seconds)
{
    std::printf("== Project1.exe: processor time\n");
    TWin32ChildProcess program(Project1);
    if (!program.WaitForWindow(30000)) {
        std::printf("no window within 30 s\n");
        return;
    }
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

TClock::time_point After(double seconds)
{
    return TClock::now() + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(seconds));
}

// What each loop draws into: the frame rates compare only for like buffers.
void PrintPixelFormat(const char* name, HDC dc)
{
    PIXELFORMATDESCRIPTOR format {};
    int index = GetPixelFormat(dc);
    DescribePixelFormat(dc, index, sizeof format, &format);
    std::printf("%s: pixel format %d, colour %d, alpha %d, depth %d, stencil %d, accumulation %d, aux %d\n", name, index,
        format.cColorBits, format.cAlphaBits, format.cDepthBits, format.cStencilBits, format.cAccumBits, format.cAuxBuffers);
}

// The bare loop as a bare program has it: the messages there are, then a frame.
double BareFramesPerSecond(TBareGl& gl, double seconds)
{
    long frames = 0;
    for (auto end = After(seconds); TClock::now() < end; ++frames) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        gl.DrawFrame();
    }
    return static_cast<double>(frames) / seconds;
}

// Runs alternate between the panel's loop and the bare one, each in a window
// of its own in this process; only the one measured is drawn.
void FrameRate(int runs, double seconds)
{
    std::printf("== frame rate (%d runs of %.0f s each, 185x201, alternating)\n", runs, seconds);
    // Below the panel's form, so that neither child window is covered.
    TBareWindows bareWindows = MakeBareWindows(L"Frame loop: bare", 192, 700);
    TBareGl bare(bareWindows.Panel);
    TFrameCounter counter;
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("Frame loop: panel");
    form->SetBounds(192, 107, 870, 640);
    auto* panel = new TOpenGlPanel(form);
    panel->SetParent(form);
    panel->SetBounds(116, 52, BenchFrameWidth, BenchFrameHeight);
    panel->glDraw = TNotifyEvent(&counter, &TFrameCounter::Draw);
    form->Show();
    panel->InitGl();
    if (!panel->RenderingContext() || !bare.Usable()) {
        std::printf("no GL context\n");
        delete form;
        return;
    }
    DisableBenchTexturing();
    PrintPixelFormat("panel", panel->DeviceContext());
    PrintPixelFormat("bare", GetDC(bareWindows.Panel));
    std::vector<double> panelRates, bareRates;
    auto runBare = [&] {
        TIdleEvent drawing = Application->OnIdle;
        Application->OnIdle = nullptr;
        bare.MakeCurrent();
        bareRates.push_back(BareFramesPerSecond(bare, seconds));
        Application->OnIdle = drawing;
    };
    auto runPanel = [&] {
        counter.Frames = 0;
        for (auto end = After(seconds); TClock::now() < end;)
            Application->HandleMessage();
        panelRates.push_back(static_cast<double>(counter.Frames) / seconds);
    };
    // Which goes first changes from run to run, so neither has the other's wake.
    for (int run = 1; run <= runs; ++run) {
        if (run % 2 == 1) {
            runBare();
            runPanel();
        } else {
            runPanel();
            runBare();
        }
        std::printf("run %d: panel %.1f fps, bare %.1f fps\n", run, panelRates.back(), bareRates.back());
    }
    PrintSeries("panel", panelRates, "fps");
    PrintSeries("bare", bareRates, "fps");
    PrintRatio("frame rate, panel/bare (medians)", Median(panelRates) / Median(bareRates), "at least 0.98");
    delete form;
    DestroyWindow(bareWindows.Form);
}
}

int main(int argc, char** argv)
{
    bool quick = argc > 1 && std::strcmp(argv[1], "QUICK") == 0;
    StartUp(quick ? 3 : 15);
    PeakMemory("Project1.exe", Project1, "BareWin32.exe", Bare, quick ? 1 : 3);
    PeakMemory("CubeDemo.exe", CubeDemo, "BareWgl.exe", BareGl, quick ? 1 : 3);
    Idling(quick ? 3 : 10);
    FrameRate(quick ? 3 : 7, 2.0);
    return 0;
}
