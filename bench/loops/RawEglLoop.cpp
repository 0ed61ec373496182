// The off-screen loop a program without any toolkit writes where there is
// no display: Mesa's EGL on its surfaceless platform, desktop GL in a
// pbuffer of the frame's size, the frame drawn, the buffers swapped.
#include "BenchFrame.h"
#include "BenchLoop.h"

#include <GL/gl.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <stdexcept>
#include <thread>

namespace {
class TRawEglLoop final : public TBenchLoop {
public:
    TRawEglLoop()
    {
        auto platformDisplay
            = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!platformDisplay)
            throw std::runtime_error("EGL has no eglGetPlatformDisplayEXT");
        FDisplay = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (FDisplay == EGL_NO_DISPLAY || !eglInitialize(FDisplay, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
            throw std::runtime_error("no desktop GL on EGL's surfaceless platform");
        const EGLint attributes[] = { EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
            EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE };
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(FDisplay, attributes, &config, 1, &count) || count == 0)
            throw std::runtime_error("no RGB pbuffer configuration with a depth buffer");
        const EGLint size[] = { EGL_WIDTH, BenchFrameWidth, EGL_HEIGHT, BenchFrameHeight, EGL_NONE };
        FSurface = eglCreatePbufferSurface(FDisplay, config, size);
        FContext = eglCreateContext(FDisplay, config, EGL_NO_CONTEXT, nullptr);
        if (FSurface == EGL_NO_SURFACE || FContext == EGL_NO_CONTEXT
            || !eglMakeCurrent(FDisplay, FSurface, FSurface, FContext))
            throw std::runtime_error("no pbuffer and context to draw in");
        SetBenchGlState(BenchFrameWidth, BenchFrameHeight);
    }
    ~TRawEglLoop() override
    {
        eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(FDisplay, FContext);
        eglDestroySurface(FDisplay, FSurface);
        eglTerminate(FDisplay);
    }

    // A pbuffer's swap does not even flush: without the flush the frames
    // would pile up unrasterised.
    void Turn() override
    {
        DrawBenchFrame();
        glFlush();
        eglSwapBuffers(FDisplay, FSurface);
    }

    // No events without a display: the wait is a sleep.
    void WaitFor(double seconds) override { std::this_thread::sleep_until(BenchAfter(seconds)); }

private:
    EGLDisplay FDisplay = EGL_NO_DISPLAY;
    EGLSurface FSurface = EGL_NO_SURFACE;
    EGLContext FContext = EGL_NO_CONTEXT;
};
}

int main(int argc, char** argv)
{
    return BenchLoopMain(argc, argv, [] { return std::make_unique<TRawEglLoop>(); });
}
