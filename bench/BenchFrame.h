// What one benchmark frame draws, the same in every loop and on every
// platform: clear colour and depth, one smooth-shaded triangle.
#pragma once

void DrawBenchFrame();
