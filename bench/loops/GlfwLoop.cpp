// GLFW's poll loop: events polled, the frame drawn, the buffers swapped.
#include "BenchFrame.h"
#include "BenchLoop.h"

#include <GLFW/glfw3.h>

#include <stdexcept>

namespace {
class TGlfwLoop final : public TBenchLoop {
public:
    TGlfwLoop()
    {
        if (!glfwInit())
            throw std::runtime_error("glfwInit failed");
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        // Shown once it is in its place.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        FWindow = glfwCreateWindow(BenchFrameWidth, BenchFrameHeight, "Frame loop: GLFW", nullptr, nullptr);
        if (!FWindow) {
            glfwTerminate();
            throw std::runtime_error("glfwCreateWindow failed");
        }
        glfwSetWindowPos(FWindow, GlfwPlace.Left, GlfwPlace.Top);
        glfwShowWindow(FWindow);
        glfwMakeContextCurrent(FWindow);
        // As fast as it can, as every loop here: on Wayland EGL's default
        // interval of 1 would hold each swap until the compositor's next frame.
        glfwSwapInterval(0);
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(FWindow, &width, &height);
        SetBenchGlState(width, height);
    }
    ~TGlfwLoop() override
    {
        glfwDestroyWindow(FWindow);
        glfwTerminate();
    }

    void Turn() override
    {
        glfwPollEvents();
        DrawBenchFrame();
        glfwSwapBuffers(FWindow);
    }

    void WaitFor(double seconds) override
    {
        // The wait returns at the first event as well as at the timeout, so it is repeated with
        // the time that remains.
        for (auto end = BenchAfter(seconds); TBenchClock::now() < end;)
            glfwWaitEventsTimeout(SecondsUntil(end));
    }

private:
    GLFWwindow* FWindow = nullptr;
};
}

int main(int argc, char** argv)
{
    return BenchLoopMain(argc, argv, [] { return std::make_unique<TGlfwLoop>(); });
}
