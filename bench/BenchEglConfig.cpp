/*
 * Walks EGL's plain configuration list and takes the first entry that matches every wanted value
 * exactly. eglChooseConfig would not do here, since it treats colour and depth sizes as minimums
 * and sorts its result.
 */
#include "BenchEglConfig.h"

EGLConfig ExactBenchConfig(EGLDisplay display, EGLint surfaceType)
{
    EGLConfig configs[512];
    EGLint count = 0;
    if (!eglGetConfigs(display, configs, 512, &count))
        return nullptr;
    const EGLint exact[][2] = { { EGL_RED_SIZE, 8 }, { EGL_GREEN_SIZE, 8 }, { EGL_BLUE_SIZE, 8 },
        { EGL_ALPHA_SIZE, 0 }, { EGL_DEPTH_SIZE, 24 }, { EGL_STENCIL_SIZE, 0 }, { EGL_SAMPLES, 0 } };
    for (EGLint i = 0; i < count; ++i) {
        EGLint surfaces = 0;
        EGLint apis = 0;
        bool fits = eglGetConfigAttrib(display, configs[i], EGL_SURFACE_TYPE, &surfaces)
            && eglGetConfigAttrib(display, configs[i], EGL_RENDERABLE_TYPE, &apis) && (surfaces & surfaceType)
            && (apis & EGL_OPENGL_BIT);
        for (const auto& [attribute, wanted] : exact) {
            EGLint value = -1;
            // Once one test fails, the && chain skips the remaining queries; a depth of 32 fails
            // just as 16 does.
            fits = fits && eglGetConfigAttrib(display, configs[i], attribute, &value) && value == wanted;
        }
        if (fits)
            return configs[i];
    }
    return nullptr;
}
