// SDL2's event loop: every waiting event polled, the frame drawn, the window swapped.
#include "BenchFrame.h"
#include "BenchLoop.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace {
class TSdlLoop final : public TBenchLoop {
public:
    TSdlLoop()
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("SDL_Init failed: ") + SDL_GetError());
        // SDL reads these attributes when it creates the window, so setting them afterwards would
        // have no effect on it.
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        FWindow = SDL_CreateWindow("Frame loop: SDL2", SdlPlace.Left, SdlPlace.Top,
            BenchFrameWidth, BenchFrameHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        // The context is created only if the window was, and either failure ends in the same
        // branch.
        if (!FWindow || !(FContext = SDL_GL_CreateContext(FWindow))) {
            // Copied before SDL_Quit, which could otherwise disturb the message.
            std::string error = SDL_GetError();
            SDL_Quit();
            throw std::runtime_error("SDL could not make a GL window: " + error);
        }
        int width = 0;
        int height = 0;
        // The size in pixels, which on a high-density display can exceed the window's size.
        SDL_GL_GetDrawableSize(FWindow, &width, &height);
        SetBenchGlState(width, height);
    }
    ~TSdlLoop() override
    {
        // Taken down in the reverse of the order of creation.
        SDL_GL_DeleteContext(FContext);
        SDL_DestroyWindow(FWindow);
        SDL_Quit();
    }

    void Turn() override
    {
        SDL_Event event;
        // The empty body drops the events; polling until none is left keeps the queue from
        // growing.
        while (SDL_PollEvent(&event)) {
        }
        DrawBenchFrame();
        SDL_GL_SwapWindow(FWindow);
    }

    void WaitFor(double seconds) override
    {
        SDL_Event event;
        // An event ends the wait early, so the loop waits again for whatever time remains.
        for (auto end = BenchAfter(seconds); TBenchClock::now() < end;)
            SDL_WaitEventTimeout(&event, MillisecondsUntil(end));
    }

private:
    SDL_Window* FWindow = nullptr;
    SDL_GLContext FContext = nullptr;
};
}

int main(int argc, char** argv)
{
    return BenchLoopMain(argc, argv, [] { return std::make_unique<TSdlLoop>(); });
}
