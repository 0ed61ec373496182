// The Wayland backend in this process, on a private headless weston, read
// back from outside: where the compositor puts our surfaces (its scene
// graph) and what it shows (its screenshot). What the contract suite and
// the programs' suites cannot see: frames and subsurface geometry, the
// backend's own paints and their coalescing, viewability, the selection
// and a lost compositor.
#include <gtest/gtest.h>

#include "AddressSanitizerBuild.h"
#include "ChildProcess.h"
#include "WaitUntil.h"
#include "WestonServer.h"
#include "WindowSystem.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include <X11/Xlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto ShowLimit = 10s;
// libdecor's cairo plugin: its title bar above the client area.
constexpr int TitleBarHeight = 24;

class TRecordingSink final : public IWindowEventSink {
public:
    int Paints = 0;
    std::function<void()> OnPaint;
    std::vector<TRect> Configured; // left, top and the outer size, as heard
    void WindowPaint() override
    {
        ++Paints;
        if (OnPaint)
            OnPaint();
    }
    void WindowConfigured(int left, int top, int width, int height) override
    {
        Configured.push_back(TRect { left, top, left + width, top + height });
    }
    void WindowCloseRequested() override {}
    void WindowDestroyed() override {}
    void WindowKeyDown(TVirtualKey, TShiftState) override {}
    void WindowKeyUp(TVirtualKey, TShiftState) override {}
};

std::uint32_t RgbAt(const TFrameImage& image, int x, int y)
{
    const std::uint8_t* p = image.Pixel(x, y);
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

class WaylandWindowSystem : public ::testing::Test {
protected:
    explicit WaylandWindowSystem(const std::string& x11Display = {})
        : FServer(x11Display)
    {
    }
    void SetUp() override
    {
        FServer.UseInThisProcess();
        FWs = &WindowSystem();
    }
    void TearDown() override
    {
        for (HWND window : FWindows)
            FWs->DestroyWindow(window);
        CloseWindowSystem();
    }

    HWND Make(const TWindowParams& params, TRecordingSink& sink)
    {
        HWND window = FWs->CreateBackendWindow(params, &sink);
        EXPECT_NE(window, nullptr);
        if (!params.Parent)
            FWindows.push_back(window);
        return window;
    }
    HWND MakeTopLevel(TRecordingSink& sink, int width, int height, TRgb background, const std::string& title)
    {
        TWindowParams params;
        params.Width = width;
        params.Height = height;
        params.Background = background;
        params.Title = title;
        return Make(params, sink);
    }
    HWND MakeChild(HWND parent, TRecordingSink& sink, TRect place, TRgb background)
    {
        TWindowParams params;
        params.Parent = parent;
        params.Left = place.Left;
        params.Top = place.Top;
        params.Width = place.Width();
        params.Height = place.Height();
        params.Background = background;
        return Make(params, sink);
    }
    // A 300x200 form with one child at place, both hidden.
    struct TFormAndChild {
        HWND Form;
        HWND Child;
    };
    TFormAndChild MakeFormAndChild(const std::string& title, TRecordingSink& formSink, TRecordingSink& childSink, TRect place)
    {
        HWND form = MakeTopLevel(formSink, 300, 200, 0xF0F0F0, title);
        return TFormAndChild { form, MakeChild(form, childSink, place, 0x808080) };
    }
    // Turns the loop as an application does: waits a little, hands out
    // what came.
    void Pump()
    {
        FWs->WaitForEvents(10);
        while (FWs->EventsPending())
            FWs->DispatchNextEvent();
    }
    [[nodiscard]] ::testing::AssertionResult PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = ShowLimit)
    {
        return WaitUntil(done, limit, [this] { Pump(); });
    }
    // Kills the compositor while a form is shown and turns the loop as
    // `turn` does for at most 5 s: the program must end with the message.
    void ExpectLostCompositorEndsTheProgram(const std::function<void()>& turn)
    {
        TRecordingSink sink;
        HWND form = MakeTopLevel(sink, 300, 200, 0xF0F0F0, "Lost");
        FWs->ShowWindow(form, true);
        ASSERT_TRUE(ShownTopLevel("Lost"));
        const std::string expected = "Lost the connection to the Wayland compositor on display '" + FServer.SocketName() + "'";
        EXPECT_EXIT(
            {
                FServer.Kill();
                for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;)
                    turn();
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(1), expected);
    }
    // Our top-level's view once the compositor shows it.
    std::optional<TWestonView> ShownTopLevel(const std::string& title)
    {
        std::optional<TWestonView> view;
        EXPECT_TRUE(PumpUntil([&] {
            view = FServer.SceneGraph().TopLevel(title);
            return view && view->Pid == getpid();
        })) << "'" << title << "' never shown";
        return view;
    }
    // Our subsurface views of that size, from the top of the stack down.
    std::vector<TWestonView> SubsurfacesSized(int width, int height)
    {
        std::vector<TWestonView> found;
        for (const TWestonView& view : FServer.SceneGraph().ViewsOf(getpid()))
            if (view.Role == "wl_subsurface" && view.Width == width && view.Height == height)
                found.push_back(view);
        return found;
    }

    TWestonServer FServer;
    TWindowSystem* FWs = nullptr;
    std::vector<HWND> FWindows;
};

TEST_F(WaylandWindowSystem, TopLevelIsItsOuterSizeWithTheFramesTitleBarAboveItsClientArea)
{
    TRecordingSink sink;
    HWND form = MakeTopLevel(sink, 870, 640, 0xF0F0F0, "Outer");
    TRect client = FWs->WindowClientRect(form);
    EXPECT_EQ(client.Width(), 870);
    EXPECT_EQ(client.Height(), 640 - TitleBarHeight) << "known before the window is shown";
    FWs->ShowWindow(form, true);
    std::optional<TWestonView> view = ShownTopLevel("Outer");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Width, 870);
    EXPECT_EQ(view->Height, 640 - TitleBarHeight);
    std::vector<TWestonView> titleBars;
    EXPECT_TRUE(PumpUntil([&] { return (titleBars = SubsurfacesSized(870, TitleBarHeight)).size() == 1; }));
    ASSERT_EQ(titleBars.size(), 1u) << "no title bar over the form";
    EXPECT_EQ(titleBars[0].Left, view->Left);
    EXPECT_EQ(titleBars[0].Bottom(), view->Top);
    EXPECT_TRUE(FWs->WindowViewable(form));
    EXPECT_EQ(sink.Paints, 1) << "a window that appears is painted once";
}

TEST_F(WaylandWindowSystem, ChildrenSitWhereTheyAreAskedInTheirParentsClientAreaAndMoveWhenAsked)
{
    TRecordingSink formSink;
    TRecordingSink childSink;
    TRecordingSink grandchildSink;
    HWND form = MakeTopLevel(formSink, 500, 400, 0xF0F0F0, "Children");
    HWND child = MakeChild(form, childSink, TRect { 116, 52, 116 + 185, 52 + 201 }, 0x808080);
    HWND grandchild = MakeChild(child, grandchildSink, TRect { 10, 20, 10 + 31, 20 + 17 }, 0x404040);
    FWs->ShowWindow(grandchild, true);
    FWs->ShowWindow(child, true);
    FWs->ShowWindow(form, true);
    std::optional<TWestonView> view = ShownTopLevel("Children");
    ASSERT_TRUE(view);
    ASSERT_TRUE(PumpUntil([&] { return childSink.Paints > 0 && grandchildSink.Paints > 0; })) << "children unpainted";
    struct TCase {
        const char* What;
        int Width;
        int Height;
        int Left; // in the top-level's client area
        int Top;
    };
    const TCase placed[] = { { "child", 185, 201, 116, 52 }, { "grandchild", 31, 17, 126, 72 } };
    for (const TCase& c : placed) {
        SCOPED_TRACE(c.What);
        std::vector<TWestonView> views;
        EXPECT_TRUE(PumpUntil([&] { return (views = SubsurfacesSized(c.Width, c.Height)).size() == 1; }));
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].Left - view->Left, c.Left);
        EXPECT_EQ(views[0].Top - view->Top, c.Top);
    }
    // Moved and resized: the grandchild goes with its parent.
    FWs->SetWindowBounds(child, 7, 9, 120, 90);
    std::vector<TWestonView> moved;
    EXPECT_TRUE(PumpUntil([&] { return (moved = SubsurfacesSized(120, 90)).size() == 1; })) << "the child kept its size";
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].Left - view->Left, 7);
    EXPECT_EQ(moved[0].Top - view->Top, 9);
    std::vector<TWestonView> carried = SubsurfacesSized(31, 17);
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].Left - view->Left, 17);
    EXPECT_EQ(carried[0].Top - view->Top, 29);
}

TEST_F(WaylandWindowSystem, ShownAgainAChildStacksAboveItsEarlierSiblingsAndBelowItsLaterOnes)
{
    TRecordingSink formSink;
    TRecordingSink sinks[3];
    HWND form = MakeTopLevel(formSink, 400, 300, 0xF0F0F0, "Stacking");
    HWND children[3];
    // Overlapping, each a size of its own to be told apart.
    for (int i = 0; i < 3; ++i) {
        children[i] = MakeChild(form, sinks[i], TRect { 20 + 10 * i, 20, 120 + 11 * i, 100 }, 0x202020 * (i + 1));
        FWs->ShowWindow(children[i], true);
    }
    FWs->ShowWindow(form, true);
    ASSERT_TRUE(ShownTopLevel("Stacking"));
    FWs->ShowWindow(children[1], false);
    FWs->ShowWindow(children[1], true);
    std::vector<int> order; // the children's indices from the top of the stack down
    EXPECT_TRUE(PumpUntil([&] {
        order.clear();
        for (const TWestonView& view : FServer.SceneGraph().ViewsOf(getpid()))
            for (int i = 0; i < 3; ++i)
                if (view.Role == "wl_subsurface" && view.Width == 100 + i && view.Height == 80)
                    order.push_back(i);
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<int> { 2, 1, 0 }));
}

TEST_F(WaylandWindowSystem, AChildReachingPastItsParentsRightAndBottomIsClippedThereUntilItFits)
{
    constexpr TRgb ChildColour = 0xC03020;
    TRecordingSink formSink;
    TRecordingSink childSink;
    TRecordingSink grandchildSink;
    HWND form = MakeTopLevel(formSink, 300, 200 + TitleBarHeight, 0x336699, "Clipped");
    HWND child = MakeChild(form, childSink, TRect { 250, 150, 350, 210 }, ChildColour);
    // Inside its own parent, past the form.
    HWND grandchild = MakeChild(child, grandchildSink, TRect { 30, 30, 90, 50 }, 0x30C020);
    FWs->ShowWindow(grandchild, true);
    FWs->ShowWindow(child, true);
    FWs->ShowWindow(form, true);
    std::optional<TWestonView> view = ShownTopLevel("Clipped");
    ASSERT_TRUE(view);
    struct TCase {
        const char* What;
        int Width; // as the compositor shows it
        int Height;
        int Left; // in the form's client area
        int Top;
    };
    const TCase clipped[] = { { "child", 50, 50, 250, 150 }, { "grandchild", 20, 20, 280, 180 } };
    for (const TCase& c : clipped) {
        SCOPED_TRACE(c.What);
        std::vector<TWestonView> views;
        EXPECT_TRUE(PumpUntil([&] { return (views = SubsurfacesSized(c.Width, c.Height)).size() == 1; })) << "not clipped";
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].Left - view->Left, c.Left);
        EXPECT_EQ(views[0].Top - view->Top, c.Top);
    }
    TFrameImage shot = FServer.Screenshot();
    ASSERT_GT(shot.Width, view->Right() + 10);
    EXPECT_EQ(RgbAt(shot, view->Right() - 1, view->Top + 160), ChildColour) << "inside the form";
    EXPECT_NE(RgbAt(shot, view->Right() + 5, view->Top + 160), ChildColour) << "past the form's right edge";
    // Moved inside, it shows whole.
    FWs->SetWindowBounds(child, 10, 10, 100, 60);
    std::vector<TWestonView> whole;
    EXPECT_TRUE(PumpUntil([&] { return (whole = SubsurfacesSized(100, 60)).size() == 1; })) << "still clipped";
    EXPECT_TRUE(PumpUntil([&] { return SubsurfacesSized(60, 20).size() == 1; })) << "the grandchild still clipped";
}

TEST_F(WaylandWindowSystem, WhatAPaintDrawsIsWhatTheCompositorShows)
{
    constexpr TRgb Background = 0x336699;
    constexpr TRgb Face = 0xFFFFFF;
    constexpr TRgb Fill = 0xC03020;
    constexpr TRgb Ink = 0x000000;
    TRecordingSink formSink;
    TRecordingSink childSink;
    HWND form = MakeTopLevel(formSink, 400, 300, Background, "Pixels");
    HWND child = MakeChild(form, childSink, TRect { 40, 30, 240, 130 }, Face);
    TFontRequest request;
    request.Name = "DejaVu Sans";
    request.PixelHeight = 20;
    TBackendFont* font = FWs->OpenFont(request);
    const std::string text = "Wayland";
    TTextMetrics metrics = FWs->MeasureText(font, text);
    ASSERT_GT(metrics.Width, 0);
    ASSERT_GT(metrics.Height(), 0);
    childSink.OnPaint = [&] {
        FWs->FillRect(child, TRect { 5, 5, 25, 15 }, Fill);
        FWs->DrawTextLine(child, 50, 40, text, font, Ink);
    };
    FWs->ShowWindow(child, true);
    FWs->ShowWindow(form, true);
    std::optional<TWestonView> view = ShownTopLevel("Pixels");
    ASSERT_TRUE(view);
    const int childLeft = view->Left + 40;
    const int childTop = view->Top + 30;
    TFrameImage shot;
    EXPECT_TRUE(PumpUntil([&] {
        shot = FServer.Screenshot();
        return shot.Width > 0 && RgbAt(shot, childLeft + 10, childTop + 10) == Fill;
    })) << "the child's fill never showed";
    ASSERT_GT(shot.Width, 0);
    struct TCase {
        const char* Where;
        int X;
        int Y;
        TRgb Colour;
    };
    const TCase points[] = {
        { "the form's client area", view->Left + 5, view->Top + 5, Background },
        { "the form's last pixel", view->Right() - 1, view->Bottom() - 1, Background },
        { "the fill's first pixel", childLeft + 5, childTop + 5, Fill },
        { "the fill's last pixel", childLeft + 24, childTop + 14, Fill },
        { "just past the fill", childLeft + 25, childTop + 15, Face },
        { "the child's last pixel", childLeft + 199, childTop + 99, Face },
        { "just past the child", childLeft + 200, childTop + 100, Background },
    };
    for (const TCase& c : points)
        EXPECT_EQ(RgbAt(shot, c.X, c.Y), c.Colour) << c.Where;
    // The text's ink lies in the box MeasureText gives it.
    int inkInside = 0;
    int inkOutside = 0;
    for (int y = childTop + 30; y < childTop + 40 + metrics.Height() + 10; ++y)
        for (int x = childLeft + 40; x < childLeft + 50 + metrics.Width + 10; ++x) {
            bool inside = x >= childLeft + 50 && x < childLeft + 50 + metrics.Width && y >= childTop + 40
                && y < childTop + 40 + metrics.Height();
            bool ink = RgbAt(shot, x, y) != Face;
            inkInside += inside && ink;
            inkOutside += !inside && ink;
        }
    EXPECT_GT(inkInside, metrics.Width) << "no text drawn";
    EXPECT_EQ(inkOutside, 0) << "text drawn outside its measured box";
}

TEST_F(WaylandWindowSystem, RequestsWaitingTogetherAreOnePaintAndAHiddenWindowHasNone)
{
    TRecordingSink formSink;
    TRecordingSink childSink;
    // Not a structured binding: clang 14's lambdas cannot capture one.
    TFormAndChild made = MakeFormAndChild("Coalescing", formSink, childSink, TRect { 10, 10, 60, 60 });
    HWND form = made.Form;
    HWND child = made.Child;
    FWs->ShowWindow(child, true);
    FWs->ShowWindow(form, true);
    ASSERT_TRUE(ShownTopLevel("Coalescing"));
    EXPECT_EQ(formSink.Paints, 1);
    EXPECT_EQ(childSink.Paints, 1);
    struct TCase {
        const char* What;
        std::function<void()> Ask;
        int FormPaints;
        int ChildPaints;
    };
    const TCase cases[] = {
        { "three invalidations", [&] { for (int i = 0; i < 3; ++i) FWs->InvalidateWindow(child); }, 0, 1 },
        { "an invalidation and a background", [&] { FWs->InvalidateWindow(form); FWs->SetWindowBackground(form, 0x112233); }, 1, 0 },
        { "a new size, twice", [&] { FWs->SetWindowBounds(child, 10, 10, 70, 70); FWs->SetWindowBounds(child, 10, 10, 80, 80); }, 0, 1 },
        { "an invalidation of a hidden child", [&] { FWs->ShowWindow(child, false); FWs->InvalidateWindow(child); }, 0, 0 },
        { "the child shown again", [&] { FWs->ShowWindow(child, true); }, 0, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        int formBefore = formSink.Paints;
        int childBefore = childSink.Paints;
        c.Ask();
        EXPECT_EQ(formSink.Paints, formBefore) << "painted from inside the call";
        // Long enough for every paint asked to have come.
        for (int turn = 0; turn < 5; ++turn)
            Pump();
        EXPECT_EQ(formSink.Paints - formBefore, c.FormPaints);
        EXPECT_EQ(childSink.Paints - childBefore, c.ChildPaints);
    }
}

TEST_F(WaylandWindowSystem, ViewableOnceTheCompositorHasShownTheWindowAndNotFromItsHide)
{
    TRecordingSink formSink;
    TRecordingSink childSink;
    TFormAndChild made = MakeFormAndChild("Viewable", formSink, childSink, TRect { 10, 10, 60, 40 });
    HWND form = made.Form;
    HWND child = made.Child;
    FWs->ShowWindow(child, true);
    EXPECT_FALSE(FWs->WindowViewable(child)) << "a child of a hidden form";
    FWs->ShowWindow(form, true);
    EXPECT_FALSE(FWs->WindowViewable(form)) << "before the compositor configured it";
    EXPECT_TRUE(PumpUntil([&] { return FWs->WindowViewable(form) && FWs->WindowViewable(child); }));
    FWs->ShowWindow(child, false);
    EXPECT_FALSE(FWs->WindowViewable(child));
    EXPECT_TRUE(FWs->WindowViewable(form));
    // A hidden subsurface is gone from the screen at once, without a commit.
    FWs->EventsPending();
    EXPECT_TRUE(PumpUntil([&] { return SubsurfacesSized(50, 30).empty(); }, 2s));
    FWs->ShowWindow(form, false);
    EXPECT_FALSE(FWs->WindowViewable(form));
    EXPECT_TRUE(PumpUntil([&] { return !FServer.SceneGraph().TopLevel("Viewable"); }, 2s));
    // Shown again, with a frame of its own.
    FWs->ShowWindow(child, true);
    FWs->ShowWindow(form, true);
    EXPECT_TRUE(PumpUntil([&] { return FWs->WindowViewable(child); }));
    EXPECT_TRUE(ShownTopLevel("Viewable"));
    EXPECT_TRUE(PumpUntil([&] { return SubsurfacesSized(50, 30).size() == 1; }));
}

TEST_F(WaylandWindowSystem, WaitEndsOnAWakeFromAnotherThreadOrAtItsLimitAndAWakeBeforeItIsKept)
{
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    EXPECT_FALSE(FWs->WaitForEvents(30));
    EXPECT_GE(Clock::now() - start, 30ms) << "a wait with nothing to end it lasts its limit";

    start = Clock::now();
    std::thread waker([&] {
        std::this_thread::sleep_for(20ms);
        FWs->Wake();
    });
    FWs->WaitForEvents(20000);
    waker.join();
    EXPECT_LT(Clock::now() - start, 10s) << "the wake did not end the wait";

    // The loop looks for events between the wake and its wait, as an
    // application's does: the wake still ends the wait.
    FWs->Wake();
    EXPECT_EQ(FWs->EventsPending(), 0);
    start = Clock::now();
    FWs->WaitForEvents(20000);
    EXPECT_LT(Clock::now() - start, 10s) << "a wake before the wait did not end it";

    start = Clock::now();
    EXPECT_FALSE(FWs->WaitForEvents(30));
    EXPECT_GE(Clock::now() - start, 30ms) << "a wake ends one wait, not the next";
}

TEST_F(WaylandWindowSystem, TheScreenIs96PixelsAnInchAtScaleOneAndNamesItsSocket)
{
    EXPECT_EQ(FWs->ScreenPixelsPerInch(), 96);
    EXPECT_EQ(FWs->DisplayName(), FServer.SocketName());
}

TEST_F(WaylandWindowSystem, MessageWindowReturnsAtOnceWhereNoSeatCouldDismissIt)
{
    TRecordingSink sink;
    HWND form = MakeTopLevel(sink, 300, 200, 0xF0F0F0, "Owner");
    FWs->ShowWindow(form, true);
    ASSERT_TRUE(ShownTopLevel("Owner"));
    // A hang ends the test program instead of waiting for the suite's timeout.
    alarm(20);
    FWs->ShowMessageWindow("Title", "Nobody can click OK on a headless compositor");
    alarm(0);
    EXPECT_FALSE(FServer.SceneGraph().TopLevel("Title"));
}

TEST_F(WaylandWindowSystem, LostCompositorEndsTheProgramWithAMessageNamingTheDisplay)
{
    // The loop sleeps on the display: it must wake to the loss and end.
    ExpectLostCompositorEndsTheProgram([this] { Pump(); });
}

// A rendering panel's loop never sleeps: between frames it only asks
// whether events wait, and sends nothing of its own here.
TEST_F(WaylandWindowSystem, LostCompositorIsNoticedByALoopThatOnlyAsksWhetherEventsWait)
{
    ExpectLostCompositorEndsTheProgram([this] {
        while (FWs->EventsPending())
            FWs->DispatchNextEvent();
        std::this_thread::sleep_for(1ms);
    });
}

// On weston's x11-backend, whose seat reaches the frame: the user's hand.
class TX11Rig {
protected:
    TXvfbServer FXvfb;
};

class WaylandWindowSystemWithASeat : private TX11Rig, public WaylandWindowSystem {
protected:
    WaylandWindowSystemWithASeat()
        : WaylandWindowSystem(FXvfb.DisplayName())
    {
    }
    // Presses the first button at (x, y) of the output, moves to (toX, toY)
    // in two steps and lets go, as a user's drag. The program turns its loop
    // between the steps: the frame hears the press and asks the compositor
    // for the resize while the button is still held.
    void Drag(int x, int y, int toX, int toY)
    {
        FServer.MovePointer(x, y);
        Display* display = XOpenDisplay(FXvfb.DisplayName().c_str());
        ASSERT_NE(display, nullptr);
        // weston's window lies at the X screen's top-left: its points are the output's.
        Window root = DefaultRootWindow(display);
        const std::function<void()> steps[] = {
            [&] { FakeButton(1, true, display); },
            [&] { FakeMotionInto(root, (x + toX) / 2, (y + toY) / 2, display); },
            [&] { FakeMotionInto(root, toX, toY, display); },
            [&] { FakeButton(1, false, display); },
        };
        for (const std::function<void()>& step : steps) {
            PumpFor(300ms);
            step();
        }
        XCloseDisplay(display);
    }
    void PumpFor(std::chrono::milliseconds span)
    {
        auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end)
            Pump();
    }
};

TEST_F(WaylandWindowSystemWithASeat, ResizedByTheUserItIsHeardConfiguredAtItsKeptPlaceAndPaintedAtItsNewSize)
{
    TRecordingSink sink;
    TWindowParams params;
    params.Left = 10;
    params.Top = 20;
    params.Width = 300;
    params.Height = 200;
    params.Title = "Resized";
    HWND form = Make(params, sink);
    FWs->ShowWindow(form, true);
    std::optional<TWestonView> view = ShownTopLevel("Resized");
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Width, 300);
    int paints = sink.Paints;
    // From just past the client area's bottom-right corner (the frame's
    // border there resizes), 60 right and 40 down.
    Drag(view->Right() + 3, view->Bottom() + 3, view->Right() + 63, view->Bottom() + 43);
    EXPECT_TRUE(PumpUntil([&] { return !sink.Configured.empty() && sink.Configured.back().Width() == 360 && sink.Configured.back().Height() == 240; }))
        << "no configure to the size dragged to";
    ASSERT_FALSE(sink.Configured.empty());
    for (const TRect& heard : sink.Configured) {
        EXPECT_EQ(heard.Left, 10) << "the place kept";
        EXPECT_EQ(heard.Top, 20);
    }
    TRect client = FWs->WindowClientRect(form);
    EXPECT_EQ(client.Width(), 360);
    EXPECT_EQ(client.Height(), 240 - TitleBarHeight);
    EXPECT_GT(sink.Paints, paints) << "not painted at its new size";
    EXPECT_TRUE(PumpUntil([&] {
        view = FServer.SceneGraph().TopLevel("Resized");
        return view && view->Width == 360 && view->Height == 240 - TitleBarHeight;
    })) << "the compositor does not show the new size";
}

// A layout's text takes the same room on both backends of a Linux build:
// the same face, matched the same way, with the same hinted metrics.
TEST(WaylandText, MeasuresAsOnX11)
{
    TXvfbServer xvfb;
    TWestonServer server;
    struct TMeasure {
        TFontRequest Request;
        TTextMetrics X11;
    };
    std::vector<TMeasure> measures;
    for (const char* name : { "MS Sans Serif", "DejaVu Sans", "DejaVu Serif" })
        for (int pixels : { 11, 13, 20 })
            for (bool bold : { false, true }) {
                TMeasure measure;
                measure.Request.Name = name;
                measure.Request.PixelHeight = pixels;
                measure.Request.Bold = bold;
                measures.push_back(measure);
            }
    const std::string text = "OpenGlPanel1 Wg";
    setenv("DISPLAY", xvfb.DisplayName().c_str(), 1);
    setenv("GLPANEL_WINDOW_SYSTEM", "x11", 1);
    for (TMeasure& measure : measures)
        measure.X11 = WindowSystem().MeasureText(WindowSystem().OpenFont(measure.Request), text);
    CloseWindowSystem();
    unsetenv("DISPLAY");
    unsetenv("GLPANEL_WINDOW_SYSTEM");
    server.UseInThisProcess();
    for (const TMeasure& measure : measures) {
        SCOPED_TRACE(measure.Request.Name + " " + std::to_string(measure.Request.PixelHeight) + (measure.Request.Bold ? " bold" : ""));
        TTextMetrics wayland = WindowSystem().MeasureText(WindowSystem().OpenFont(measure.Request), text);
        EXPECT_GT(wayland.Width, 0);
        EXPECT_EQ(wayland.Width, measure.X11.Width);
        EXPECT_EQ(wayland.Ascent, measure.X11.Ascent);
        EXPECT_EQ(wayland.Descent, measure.X11.Descent);
    }
    CloseWindowSystem();
}

TEST(WaylandStart, FewFileDescriptorsNameThePipeNotTheCompositor)
{
#ifdef GLPANEL_ADDRESS_SANITIZER
    // The sanitizers' runtime needs descriptors of its own (see the X11 case).
    GTEST_SKIP() << "the sanitizers' runtime needs file descriptors of its own";
#endif
    TWestonServer server;
    // Standard input, output and error and the compositor's socket take
    // four: the wake pipe's two do not fit.
    TChildProcess program("prlimit", { "--nofile=5", ProjectProgramPath("Project1") }, server.Environment());
    std::optional<TExitStatus> status = program.WaitForExit(20s);
    ASSERT_TRUE(status) << "Project1 still runs after 20 s";
    EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
    std::string said = program.StandardError();
    EXPECT_NE(said.find("Display '" + server.SocketName() + "' opened, but "), std::string::npos) << said;
    EXPECT_NE(said.find("(pipe2) failed: " + std::string(std::strerror(EMFILE))), std::string::npos) << said;
    EXPECT_EQ(said.find("Cannot connect"), std::string::npos) << said;
}

// Without libdecor no window could be shown, without cairo none drawn: the
// program ends saying which library it could not open, instead of running
// with nothing on the screen.
TEST(WaylandStart, ALibraryThatCannotBeOpenedIsNamedAndEndsTheProgram)
{
    TWestonServer server;
    struct TCase {
        const char* FileName;
        const char* Said;
    };
    const TCase cases[] = {
        { "libdecor-0.so.0", "Windows cannot be framed on Wayland: " },
        { "libcairo.so.2", "Windows cannot be drawn on Wayland: " },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.FileName);
        // Found first on the loader's path, and no library at all.
        const std::string folder = ::testing::TempDir() + "glpanel-broken-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + c.FileName) << "not a shared library\n";
        TEnvironmentChanges environment = server.Environment();
        environment["LD_LIBRARY_PATH"] = folder;
        TChildProcess program(ProjectProgramPath("Project1"), {}, environment);
        std::optional<TExitStatus> status = program.WaitForExit(20s);
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(status) << "Project1 still runs after 20 s";
        EXPECT_TRUE(status->Exited && status->Code == 1) << status->Describe();
        std::string said = program.StandardError();
        EXPECT_NE(said.find(c.Said + folder + "/" + c.FileName), std::string::npos) << said;
    }
}

// Where libdecor finds no plugin that draws frames it shows windows without
// one: the client area is then the whole outer size.
TEST(WaylandStart, WithoutADecoratingPluginTheClientAreaIsTheWholeWindow)
{
    TWestonServer server;
    const std::string folder = ::testing::TempDir() + "glpanel-no-plugins-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    TEnvironmentChanges environment = server.Environment();
    environment["LIBDECOR_PLUGIN_DIR"] = folder;
    TChildProcess program(ProjectProgramPath("Project1"), {}, environment);
    std::optional<TWestonView> form;
    EXPECT_TRUE(WaitUntil([&] {
        form = server.SceneGraph().TopLevel("Form1");
        return (form && form->Pid == program.Pid()) || !program.Running();
    }, ShowLimit)) << "Form1 never shown";
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(program.Running()) << program.StandardError();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Width, 870);
    EXPECT_EQ(form->Height, 640);
    std::vector<TWestonView> views;
    auto panelAt = [&](const TWestonView& view) {
        return view.Width == 185 && view.Height == 201 && view.Left - form->Left == 116 && view.Top - form->Top == 52;
    };
    EXPECT_TRUE(WaitUntil([&] {
        views = server.SceneGraph().ViewsOf(program.Pid());
        return std::any_of(views.begin(), views.end(), panelAt);
    }, ShowLimit)) << "the panel is not at (116,52) of the client area";
    for (const TWestonView& view : views)
        EXPECT_NE(view.Height, TitleBarHeight) << "a title bar";
}

// Which backend a process gets, from its environment alone.
TEST(WaylandSelection, UnsetPicksAReachableCompositorElseX11AndANamedOneMustBeReachable)
{
    TWestonServer server;
    server.UseInThisProcess();
    struct TCase {
        const char* What;
        const char* Chosen; // GLPANEL_WINDOW_SYSTEM; null: unset
        std::string WaylandDisplay; // empty: unset
        std::string Connected; // the display connected to, or
        std::string Raised; // the message raised
    };
    const TCase cases[] = {
        { "unset, a compositor there", nullptr, server.SocketName(), server.SocketName(), {} },
        { "unset, no compositor: X11, silently", nullptr, "wl-nobody-here", {}, "Cannot open display" },
        { "named, there", "wayland", server.SocketName(), server.SocketName(), {} },
        { "named, not there", "wayland", "wl-nobody-here", {}, "Cannot connect to the Wayland compositor on display 'wl-nobody-here'" },
        { "named, no display given", "wayland", "", {}, "Cannot connect to the Wayland compositor on display 'wayland-0'" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Chosen)
            setenv("GLPANEL_WINDOW_SYSTEM", c.Chosen, 1);
        else
            unsetenv("GLPANEL_WINDOW_SYSTEM");
        if (c.WaylandDisplay.empty())
            unsetenv("WAYLAND_DISPLAY");
        else
            setenv("WAYLAND_DISPLAY", c.WaylandDisplay.c_str(), 1);
        // X11's fallback must not find a display of the test's.
        unsetenv("DISPLAY");
        std::string connected;
        std::string raised;
        try {
            connected = WindowSystem().DisplayName();
        } catch (const EWindowSystemError& error) {
            raised = error.Message();
        }
        CloseWindowSystem();
        EXPECT_EQ(connected, c.Connected);
        if (c.Raised.empty())
            EXPECT_EQ(raised, "");
        else
            EXPECT_NE(raised.find(c.Raised), std::string::npos) << raised;
    }
}

}
