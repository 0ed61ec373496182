// The frame every loop of the benchmark draws, the same in every loop and on
// every platform, in a window of the same size: the panel's fixed GL state
// and projection, then a clear and one smooth-shaded triangle.
#pragma once

constexpr int BenchFrameWidth = 185;
constexpr int BenchFrameHeight = 201;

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
