// The off-screen loop a program without any toolkit writes where there is
// no display: Mesa's EGL on its surfaceless platform, desktop GL in a
// pbuffer of the frame's size, the frame drawn, the buffers swapped.
#include "BenchEglConfig.h"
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
        EGLConfig config = ExactBenchConfig(FDisplay, EGL_PBUFFER_BIT);
        if (!config)
            throw std::runtime_error("no 8-bit RGB pbuffer configuration with a 24-bit depth buffer");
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
