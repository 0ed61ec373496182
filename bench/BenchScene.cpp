/*
 * Drives one GL panel by two loops so that their frame counts can be compared. In the panel loops
 * the application's message handling leads to Draw, which counts into FFrames; the raw loops call
 * DrawBenchFrame and swap the buffers themselves, keeping their own count. Both draw the same
 * frame in the context the constructor sets up.
 */
#include "BenchScene.h"

#include "X11Internal.h"

#include <GL/glx.h>

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The raw loop's idea of "the messages": everything waiting, read and dropped.
void DrainXEvents(Display* display)
{
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
}

TBenchScene::TBenchScene()
{
    Application->CreateForm(FForm);
    FForm->SetCaption("Frame loop");
    FForm->SetBounds(192, 107, 870, 640);
    FPanel = new TOpenGlPanel(FForm);
    FPanel->SetParent(FForm);
    FPanel->SetBounds(116, 52, 185, 201);
    FForm->Show();
    // Messages are handled for 0.3 seconds so that the window's first events are dealt with before
    // InitGl.
    auto settled = After(0.3);
    while (Clock::now() < settled)
        Application->HandleMessage(10);
    FPanel->glDraw = TNotifyEvent(this, &TBenchScene::Draw);
    FPanel->InitGl();
}

TBenchScene::~TBenchScene()
{
    // Cleared before the form is deleted, so no idle handler can run on a panel that is gone.
    Application->OnIdle = nullptr;
    delete FForm;
}

void TBenchScene::Draw(TObject*)
{
    DrawBenchFrame();
    ++FFrames;
}

long TBenchScene::PanelFramesFor(double seconds)
{
    FFrames = 0;
    auto end = After(seconds);
    // A handled message need not draw, so the result is what Draw counted, not the number of
    // passes.
    while (Clock::now() < end)
        Application->HandleMessage();
    return FFrames;
}

void TBenchScene::PanelFrames(long count)
{
    FFrames = 0;
    while (FFrames < count)
        Application->HandleMessage();
}

// The drawable the panel made current: its window, or whatever GLX drawable
// the backend put over it.
long TBenchScene::RawFramesFor(double seconds)
{
    Display* display = X11Display();
    // Read once, ahead of the loop: the panel's context must be current on this thread and stay
    // so.
    GLXDrawable drawable = glXGetCurrentDrawable();
    long frames = 0;
    auto end = After(seconds);
    while (Clock::now() < end) {
        DrainXEvents(display);
        DrawBenchFrame();
        ++frames;
        glXSwapBuffers(display, drawable);
    }
    return frames;
}

void TBenchScene::RawFrames(long count)
{
    Display* display = X11Display();
    GLXDrawable drawable = glXGetCurrentDrawable();
    for (long frame = 0; frame < count; ++frame) {
        DrainXEvents(display);
        DrawBenchFrame();
        glXSwapBuffers(display, drawable);
    }
}
