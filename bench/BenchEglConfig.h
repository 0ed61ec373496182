// The EGL configuration the raw EGL loops draw with, the one a window of the
// usual screen has and the panel's chooser takes for the benchmark's request.
#pragma once

#include <EGL/egl.h>

// The first of EGL's configurations in its own order (the order the panel's
// chooser takes the first of equals from; EGL's chooser puts the deepest
// colour first) that renders desktop GL into surfaces of `surfaceType`
// (EGL_WINDOW_BIT, EGL_PBUFFER_BIT) with 8 bits a colour channel, no alpha,
// 24 depth bits, no stencil and one sample; null when there is none.
EGLConfig ExactBenchConfig(EGLDisplay display, EGLint surfaceType);
