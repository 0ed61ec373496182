// The frame every loop of the benchmark draws, the same in every loop and on
// every platform, in a window of the same size: the panel's fixed GL state
// and projection, then a clear and one smooth-shaded triangle.
#pragma once

constexpr int BenchFrameWidth = 185;
constexpr int BenchFrameHeight = 201;

// The panel's form and the panel's place in its client area, as in Project1.
constexpr int BenchFormWidth = 870;
constexpr int BenchFormHeight = 640;

// Where each loop without a form puts its window: side by side below the
// panel's form, so that no window covers another when all run at once
// (freeglut draws nothing into a covered window).
struct TBenchPlace {
    int Left = 0;
    int Top = 0;
};
constexpr int BenchRowTop = 790;
constexpr TBenchPlace RawPlace { 0, BenchRowTop };
constexpr TBenchPlace GlfwPlace { 200, BenchRowTop };
constexpr TBenchPlace SdlPlace { 400, BenchRowTop };
constexpr TBenchPlace GlutPlace { 600, BenchRowTop };
constexpr TBenchPlace FltkPlace { 800, BenchRowTop };
constexpr TBenchPlace BenchPanelPlace { 116, 52 };

// What the panel's InitGl sets, for the loops that have no panel, with
// texturing turned off as a host does (without a texture it would draw black).
void SetBenchGlState(int width, int height);

// Turns texturing off after the panel's InitGl, as CubeDemo does.
void DisableBenchTexturing();

// One frame's drawing, the swap not included.
void DrawBenchFrame();

// The colour the centre of a finished frame has (0xRRGGBB): how a watcher
// from outside tells that the first frame has reached the screen.
constexpr unsigned BenchFrameCentre = 0x404080;

// Whether two colours (0xRRGGBB) are the same but for what a server's or a
// compositor's conversions change: at most 8 a channel.
constexpr bool NearColour(unsigned a, unsigned b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > 8 || difference < -8)
            return false;
    }
    return true;
}
