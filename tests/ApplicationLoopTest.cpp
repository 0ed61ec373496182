// The application's loop on a real window system (X11, or Windows under
// Wine, from this same source): the idle rule, handlers (methods and
// lambdas) that change the idle slot, exceptions from handlers and paints,
// and waking a wait from another thread.
#include "LoopSupport.h"
#include "Screen.h"
#include "WaitUntil.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "WindowSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {
using namespace std::chrono_literals;

// A paint's pixels are read back from the screen: this program's own.
auto* const Screen = ::testing::AddGlobalTestEnvironment(NewScreenEnvironment());

// Handlers for the idle and exception events, with counters the tests read afterwards. The idle
// handlers differ in what they do to done and to the slot they were called from.
class TLoopProbe : public TObject {
public:
    void CountAndSleep(TObject*, bool& done)
    {
        // done stays as the loop passed it in; the sleeping test depends on it arriving as true.
        ++Calls;
        (void)done;
    }
    void CountAndPoll(TObject*, bool& done)
    {
        ++Calls;
        done = false;
    }
    void ReplaceWithOther(TObject*, bool& done)
    {
        ++Calls;
        done = false;
        // Assigns to the slot this very call came from. Other must be set before the loop runs.
        Application->OnIdle = TIdleEvent(Other, &TLoopProbe::CountAndPoll);
    }
    void ClearSlot(TObject*, bool& done)
    {
        ++Calls;
        done = false;
        Application->OnIdle = nullptr;
    }
    void ThrowOnce(TObject*, bool& done)
    {
        ++Calls;
        done = false;
        // Later calls return normally, so a count above 1 shows that the loop survived the
        // exception.
        if (Calls == 1)
            throw Exception("idle handler failed");
    }
    void Record(TObject* sender, const Exception& error)
    {
        ++Exceptions;
        LastMessage = error.Message();
        LastSender = sender;
    }
    int Calls = 0;
    int Exceptions = 0;
    std::string LastMessage;
    TObject* LastSender = nullptr;
    TLoopProbe* Other = nullptr;
};

class ApplicationLoop : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test touches the window
    // system without a screen.
    void SetUp() override { ASSERT_TRUE(ScreenAvailable()); }
    void TearDown() override { ResetApplicationLoop(); }
};
}

TEST_F(ApplicationLoop, DoneLeftTrueSleepsUntilTheNextEvent)
{
    TLoopProbe probe;
    Application->OnIdle = TIdleEvent(&probe, &TLoopProbe::CountAndSleep);
    Application->ProcessMessages();
    double cpuBefore = ProcessCpuMilliseconds();
    double start = MonotonicMilliseconds();
    while (MonotonicMilliseconds() - start < 1000)
        Application->HandleMessage(250);
    double cpuUsed = ProcessCpuMilliseconds() - cpuBefore;
    // One call per wait limit, not one per turn of a spinning loop.
    EXPECT_LE(probe.Calls, 8);
    // 1000 ms in waits of up to 250 ms gives about four turns. Fewer than three would mean that
    // waits ended without the handler being called.
    EXPECT_GE(probe.Calls, 3);
    EXPECT_LT(cpuUsed, 30.0) << "the loop used the processor while idle";
}

TEST_F(ApplicationLoop, DoneLeftFalseRunsTheHandlerBackToBack)
{
    TLoopProbe probe;
    Application->OnIdle = TIdleEvent(&probe, &TLoopProbe::CountAndPoll);
    double start = MonotonicMilliseconds();
    // A wait limit that would allow only a few turns if the loop slept.
    while (MonotonicMilliseconds() - start < 300)
        Application->HandleMessage(100);
#ifdef _WIN32
    // Under Wine every turn asks the Wine server for messages, which takes
    // milliseconds on a loaded machine: ten times a sleeping loop's count
    // still tells the two apart.
    EXPECT_GT(probe.Calls, 30);
#else
    // Sleeping out each 100 ms limit would give about three turns in 300 ms, so a count above 1000
    // can only come from a loop that does not wait.
    EXPECT_GT(probe.Calls, 1000);
#endif
}

TEST_F(ApplicationLoop, HandlerThatReplacesTheSlotWhileRunningHandsOver)
{
    TLoopProbe first;
    TLoopProbe second;
    first.Other = &second;
    Application->OnIdle = TIdleEvent(&first, &TLoopProbe::ReplaceWithOther);
    EXPECT_TRUE(RunLoopUntil([&] { return second.Calls >= 5; }, 2000));
    EXPECT_EQ(first.Calls, 1);
    // Events made from the same object and method compare equal, so a fresh one can tell what the
    // slot holds.
    EXPECT_EQ(Application->OnIdle, TIdleEvent(&second, &TLoopProbe::CountAndPoll));
}

TEST_F(ApplicationLoop, HandlerThatClearsTheSlotIsNotCalledAgain)
{
    TLoopProbe probe;
    Application->OnIdle = TIdleEvent(&probe, &TLoopProbe::ClearSlot);
    // Runs for a fixed time because there is no condition to wait for when showing that a second
    // call never comes. The handler left done false, so a slot still filled would be called again
    // at once.
    RunLoopFor(100);
    EXPECT_EQ(probe.Calls, 1);
    EXPECT_FALSE(static_cast<bool>(Application->OnIdle));
}

TEST_F(ApplicationLoop, LambdaHandlerThatReplacesOrClearsTheSlotRunsToItsEndAndThenGoes)
{
    struct TCase {
        const char* Name;
        bool Replace;
    };
    for (TCase c : { TCase { "replaced", true }, TCase { "cleared", false } }) {
        SCOPED_TRACE(c.Name);
        TLoopProbe next;
        auto capture = std::make_shared<std::string>("first");
        std::weak_ptr<std::string> watch = capture;
        std::string seen;
        int calls = 0;
        // The lambda holds its own copy of the shared pointer and of c; next, calls and seen are
        // captured by reference and live until the end of this round.
        Application->OnIdle = [&, capture, c](TObject*, bool& done) {
            ++calls;
            done = false;
            Application->OnIdle = c.Replace ? TIdleEvent(&next, &TLoopProbe::CountAndPoll) : TIdleEvent();
            // The slot no longer holds this lambda; its captures are still there.
            seen = *capture;
        };
        // From here the lambda's copy is the sole owner of the string, so watch expires exactly
        // when the last copy of the lambda is destroyed.
        capture.reset();
        if (c.Replace)
            EXPECT_TRUE(RunLoopUntil([&] { return next.Calls >= 5; }, 2000));
        else
            RunLoopFor(100);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, "first");
        EXPECT_TRUE(watch.expired()) << "the lambda outlived its last call and its slot";
        // In the replaced case the slot points at next, which is destroyed at the end of this
        // round.
        Application->OnIdle = nullptr;
    }
}

TEST_F(ApplicationLoop, ExceptionInIdleHandlerReachesOnExceptionAndTheLoopGoesOn)
{
    TLoopProbe probe;
    Application->OnIdle = TIdleEvent(&probe, &TLoopProbe::ThrowOnce);
    Application->OnException = TExceptionEvent(&probe, &TLoopProbe::Record);
    // The first call throws, so ten calls mean nine more turns after the exception.
    EXPECT_TRUE(RunLoopUntil([&] { return probe.Calls >= 10; }, 2000));
    EXPECT_EQ(probe.Exceptions, 1);
    EXPECT_EQ(probe.LastMessage, "idle handler failed");
}

namespace {
class TThrowingPanel : public TPanel {
public:
    using TPanel::TPanel;
    int Paints = 0;
    bool ThrowNext = true;

protected:
    void Paint() override
    {
        ++Paints;
        if (ThrowNext) {
            // Cleared before the throw, so the next paint goes through to TPanel. The failed paint
            // is counted as well, which is why the test waits for a count of 2.
            ThrowNext = false;
            throw Exception("paint failed");
        }
        TPanel::Paint();
    }
};
}

TEST_F(ApplicationLoop, ExceptionFromAWindowsPaintLeavesTheBackendUsable)
{
    TLoopProbe probe;
    Application->OnException = TExceptionEvent(&probe, &TLoopProbe::Record);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(40, 40, 300, 200);
    auto* panel = new TThrowingPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 120, 80);
    form->Show();
    ASSERT_TRUE(RunLoopUntil([&] { return probe.Exceptions == 1; }, 3000)) << "the failed paint never reached OnException";
    EXPECT_EQ(probe.LastMessage, "paint failed");

    panel->Invalidate();
    ASSERT_TRUE(RunLoopUntil([&] { return panel->Paints >= 2; }, 3000));
    TWindowPixels pixels = ControlPixels(panel);
    EXPECT_EQ(pixels.At(60, 2), ButtonFaceRgb()) << "the panel painted its face after the failed paint";
    EXPECT_EQ(probe.Exceptions, 1);
}

TEST_F(ApplicationLoop, WakeFromAnotherThreadEndsAWait)
{
    // Uses the window system directly, without the application's loop, so that nothing but Wake
    // can end the long wait below.
    TWindowSystem& ws = WindowSystem();
    // Whatever earlier tests left queued (destroyed windows' notices) goes first.
    auto drained = [&] {
        // A false result means the 100 ms passed with no event, so the queue is empty. Otherwise
        // the events are handled and the caller tries again.
        if (!ws.WaitForEvents(100))
            return true;
        Application->ProcessMessages();
        return false;
    };
    // Asserted before the thread exists: returning from the test with a thread not yet joined
    // would end the process.
    ASSERT_TRUE(WaitUntil(drained, 5s, [] {})) << "events kept coming with nothing to make them";
    std::thread waker([&ws] {
        // Gives the main thread time to enter its wait, so that Wake arrives during it and not
        // before.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ws.Wake();
    });
    double start = MonotonicMilliseconds();
    ws.WaitForEvents(5000);
    double waited = MonotonicMilliseconds() - start;
    waker.join();
    // Wake comes about 100 ms in; 80 allows for timer differences. The upper bound of 2000 is well
    // below the 5000 ms limit, so a wait that merely ran out fails.
    EXPECT_GE(waited, 80.0);
    EXPECT_LT(waited, 2000.0) << "Wake did not end the wait";
}

