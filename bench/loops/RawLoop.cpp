// The loop a program without any toolkit writes: an Xlib window with a GLX
// visual from the start, every waiting event read and dropped, the frame
// drawn, the buffers swapped.
#include "BenchFrame.h"
#include "BenchLoop.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <stdexcept>

namespace {
class TRawLoop final : public TBenchLoop {
public:
    TRawLoop()
    {
        FDisplay = XOpenDisplay(nullptr);
        if (!FDisplay)
            throw std::runtime_error("cannot open the X display");
        // GLX_RGBA and GLX_DOUBLEBUFFER are flags that take no value, while the sizes are name and
        // value pairs giving minimums. None ends the list.
        int attributes[] = { GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
            GLX_DEPTH_SIZE, 24, None };
        XVisualInfo* visual = glXChooseVisual(FDisplay, DefaultScreen(FDisplay), attributes);
        if (!visual)
            throw std::runtime_error("no double-buffered RGBA GLX visual with a depth buffer");
        Window root = DefaultRootWindow(FDisplay);
        XSetWindowAttributes windowAttributes {};
        // A window needs a colormap of its own visual, and the visual GLX chose may not be the
        // root window's.
        windowAttributes.colormap = XCreateColormap(FDisplay, root, visual->visual, AllocNone);
        windowAttributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask;
        FWindow = XCreateWindow(FDisplay, root, RawPlace.Left, RawPlace.Top, BenchFrameWidth, BenchFrameHeight, 0,
            visual->depth, InputOutput, visual->visual, CWColormap | CWEventMask, &windowAttributes);
        XStoreName(FDisplay, FWindow, "Frame loop: raw Xlib/GLX");
        // No context to share objects with; True asks for direct rendering, past the X server
        // where possible.
        FContext = glXCreateContext(FDisplay, visual, nullptr, True);
        // The window and the context have both been made from the visual by now, so it can be
        // freed before the result is tested.
        XFree(visual);
        if (!FContext)
            throw std::runtime_error("glXCreateContext failed");
        XMapWindow(FDisplay, FWindow);
        glXMakeCurrent(FDisplay, FWindow, FContext);
        SetBenchGlState(BenchFrameWidth, BenchFrameHeight);
    }
    ~TRawLoop() override
    {
        // The context is released before it and its window are destroyed, and the connection they
        // all depend on is closed last.
        glXMakeCurrent(FDisplay, None, nullptr);
        glXDestroyContext(FDisplay, FContext);
        XDestroyWindow(FDisplay, FWindow);
        XCloseDisplay(FDisplay);
    }

    void Turn() override
    {
        DrainEvents();
        DrawBenchFrame();
        glXSwapBuffers(FDisplay, FWindow);
    }

    void WaitFor(double seconds) override
    {
        // Draining comes before the poll because events Xlib has already read into its queue no
        // longer make the socket readable; poll would sleep in spite of them. A wake-up before the
        // end goes round again with the time left.
        for (auto end = BenchAfter(seconds); TBenchClock::now() < end;) {
            DrainEvents();
            pollfd connection { ConnectionNumber(FDisplay), POLLIN, 0 };
            poll(&connection, 1, MillisecondsUntil(end));
        }
    }

private:
    void DrainEvents()
    {
        // XPending also flushes the requests waiting to be sent, and XNextEvent cannot block while
        // it reports an event.
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
        }
    }

    Display* FDisplay = nullptr;
    Window FWindow = 0;
    GLXContext FContext = nullptr;
};
}

int main(int argc, char** argv)
{
    return BenchLoopMain(argc, argv, [] { return std::make_unique<TRawLoop>(); });
}
