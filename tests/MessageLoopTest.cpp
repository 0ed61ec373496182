// The application's loop on a real X server, where it meets X11 itself: the
// close request, and the modal message window. (The idle rule and the rest
// of the loop: ApplicationLoopTest.cpp, on both window systems.)
#include "LoopSupport.h"
#include "ShownForm.h"
#include "WaitUntil.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "X11Internal.h"

#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {
using namespace std::chrono_literals;

// The message window takes the keyboard focus and a click moves the pointer:
// both belong to the whole server, so these tests have one of their own.
const auto* const PrivateServer = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

class MessageLoop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DisplayAvailable()); }
    void TearDown() override { ResetApplicationLoop(); }
};
}

namespace {
class TCloseProbe : public TObject {
public:
    void SendClose(TObject* sender) { SendCloseRequest(XWindowOf(static_cast<TForm*>(sender)->Handle())); }
    // A guard, so a close request that never arrives fails the test instead of hanging it.
    void Watchdog(TObject*, bool&)
    {
        if (MonotonicMilliseconds() > Deadline) {
            TimedOut = true;
            Application->Terminate();
        }
    }
    double Deadline = 0;
    bool TimedOut = false;
};
}

TEST_F(MessageLoop, CloseRequestOnTheMainFormEndsRun)
{
    ASSERT_EQ(Application->MainForm(), nullptr) << "another test left a main form behind";
    TForm* form = nullptr;
    Application->CreateForm(form);
    ASSERT_EQ(Application->MainForm(), form);
    form->SetCaption("CloseMe");
    form->SetBounds(50, 50, 200, 120);
    TCloseProbe probe;
    probe.Deadline = MonotonicMilliseconds() + 5000;
    form->OnShow = TNotifyEvent(&probe, &TCloseProbe::SendClose);
    Application->OnIdle = TIdleEvent(&probe, &TCloseProbe::Watchdog);
    std::atomic<bool> running { true };
    // Wakes the sleeping loop now and then so the watchdog gets to look.
    std::thread nudger([&running] {
        while (running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (running)
                WindowSystem().Wake();
        }
    });

    Application->Run();
    running = false;
    nudger.join();

    EXPECT_FALSE(probe.TimedOut) << "Run did not end on the close request";
    EXPECT_TRUE(Application->Terminated());
    delete form;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

namespace {
enum class TDismissal { Enter, Escape, ClickOk, CloseRequest };

int DarkPixels(const TWindowPixels& pixels)
{
    int dark = 0;
    for (std::uint32_t rgb : pixels.Rgb)
        if (((rgb >> 16) & 0xFF) < 0x60 && ((rgb >> 8) & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60)
            ++dark;
    return dark;
}

// Runs on a thread of its own while the message window's loop runs on the
// test's. The test's thread is inside the backend then: this thread looks
// through the inspection connection only, never syncing the widget layer.
struct TMessageWindowDriver {
    std::string Title;
    TDismissal How;
    std::atomic<bool> Found { false };
    std::atomic<bool> ShowedText { false };
    std::atomic<bool> Transient { false };
    // Set by the test's thread once the message window has returned.
    std::atomic<bool> Returned { false };
    // Set when the dismissal did not end the message window and this thread
    // had to close it, so the test fails instead of waiting for ever.
    std::atomic<bool> Rescued { false };

    void Run()
    {
        Display* display = InspectionDisplay();
        Window box = 0;
        Found = static_cast<bool>(WaitUntil([&] { return (box = ViewableBox()) != 0; }, 5s));
        if (Found) {
            auto inked = [&] { return DarkPixels(ReadWindowPixelsOn(display, box)) > 20; };
            ShowedText = static_cast<bool>(WaitUntil(inked, 3s));
            Window owner = 0;
            Transient = XGetTransientForHint(display, box, &owner) && owner != 0;
            Dismiss(box);
        }
        if (WaitUntil([&] { return Returned.load(); }, 5s))
            return;
        Rescued = true;
        auto closeEveryBox = [&] {
            for (Window window : FindTopLevelWindowsOn(display, Title))
                SendCloseRequest(window, display);
            std::this_thread::sleep_for(100ms);
        };
        if (WaitUntil([&] { return Returned.load(); }, 10s, closeEveryBox))
            return;
        std::fprintf(stderr, "the message window '%s' never returned, not even to close requests\n", Title.c_str());
        std::abort();
    }

    Window ViewableBox()
    {
        Display* display = InspectionDisplay();
        for (Window window : FindTopLevelWindowsOn(display, Title)) {
            XWindowAttributes a {};
            if (XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable)
                return window;
        }
        return 0;
    }
    void Dismiss(Window box)
    {
        Display* display = InspectionDisplay();
        switch (How) {
        case TDismissal::Enter:
            SendKey(box, XK_Return);
            break;
        case TDismissal::Escape:
            SendKey(box, XK_Escape);
            break;
        case TDismissal::CloseRequest:
            SendCloseRequest(box, display);
            break;
        case TDismissal::ClickOk: {
            std::vector<Window> children = ChildWindows(box, display);
            if (children.size() == 1) {
                XWindowAttributes a {};
                XGetWindowAttributes(display, children[0], &a);
                ClickIntoUnsynced(children[0], a.width / 2, a.height / 2);
            }
            break;
        }
        }
    }
    void ClickIntoUnsynced(Window w, int x, int y)
    {
        Display* display = InspectionDisplay();
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, rootX, rootY);
        XSync(display, False);
        ClickAtPointer();
    }
    void ClickAtPointer();
};
}

#include <X11/extensions/XTest.h>

void TMessageWindowDriver::ClickAtPointer()
{
    Display* display = InspectionDisplay();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

namespace {
// Holds the screen's WM_Sn selection, as every window manager does, so the
// backend takes the server for one a user sits at.
class TStandInWindowManager {
public:
    TStandInWindowManager()
    {
        Display* display = InspectionDisplay();
        FSelection = XInternAtom(display, ("WM_S" + std::to_string(DefaultScreen(display))).c_str(), False);
        FOwner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, FSelection, FOwner, CurrentTime);
        XSync(display, False);
    }
    ~TStandInWindowManager()
    {
        Display* display = InspectionDisplay();
        XDestroyWindow(display, FOwner);
        XSync(display, False);
    }
    bool Owns() const { return XGetSelectionOwner(InspectionDisplay(), FSelection) == FOwner; }

private:
    Atom FSelection = None;
    Window FOwner = 0;
};
}

TEST_F(MessageLoop, MessageWindowShowsItsTextAndIsDismissedEveryWay)
{
    TStandInWindowManager windowManager;
    ASSERT_TRUE(windowManager.Owns());
    auto owner = std::make_unique<TForm>(nullptr);
    owner->SetBounds(100, 100, 400, 300);
    owner->SetCaption("MessageOwner");
    ASSERT_TRUE(ShowUntilViewable(*owner));
    const struct {
        const char* Name;
        TDismissal How;
    } cases[] = {
        { "Enter", TDismissal::Enter },
        { "Escape", TDismissal::Escape },
        { "click on OK", TDismissal::ClickOk },
        { "close request", TDismissal::CloseRequest },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageWindowDriver driver;
        driver.Title = std::string("Message ") + c.Name;
        driver.How = c.How;
        std::thread thread([&driver] { driver.Run(); });
        double start = MonotonicMilliseconds();
        WindowSystem().ShowMessageWindow(driver.Title, "Something went wrong.\nSecond line.");
        double shown = MonotonicMilliseconds() - start;
        driver.Returned = true;
        thread.join();
        EXPECT_TRUE(driver.Found) << "no viewable message window within 5 s";
        EXPECT_FALSE(driver.Rescued) << "the dismissal did not end the message window: it had to be closed";
        EXPECT_TRUE(driver.ShowedText) << "no text ink in the message window";
        EXPECT_TRUE(driver.Transient) << "the message window is not transient for the main window";
        EXPECT_LT(shown, 5000.0);
        EXPECT_TRUE(FindTopLevelWindows(driver.Title).empty()) << "the message window was not destroyed";
    }
}

// A handler's exception on a server no window manager runs on (a CI run
// under Xvfb) is written to standard error, and the loop goes on at once: no
// window waits for a click nobody can give.
TEST_F(MessageLoop, WithoutAWindowManagerAnExceptionIsWrittenAndNothingWaits)
{
    auto owner = std::make_unique<TForm>(nullptr);
    owner->SetBounds(100, 100, 400, 300);
    owner->SetCaption("HeadlessOwner");
    ASSERT_TRUE(ShowUntilViewable(*owner));
    ASSERT_EQ(XGetSelectionOwner(InspectionDisplay(), XInternAtom(InspectionDisplay(), "WM_S0", False)), None)
        << "a window manager runs on the test's server";
    const std::string earlierTitle = Application->Title();
    const std::string title = "HeadlessMessage";
    Application->SetTitle(title);
    // Should the window appear after all, it is closed, so the test fails instead of hanging.
    std::atomic<bool> returned { false };
    std::atomic<bool> appeared { false };
    std::thread rescuer([&] {
        while (!returned) {
            for (Window window : FindTopLevelWindowsOn(InspectionDisplay(), title)) {
                if (window != XWindowOf(owner->Handle())) {
                    appeared = true;
                    SendCloseRequest(window);
                }
            }
            std::this_thread::sleep_for(50ms);
        }
    });
    double start = MonotonicMilliseconds();
    testing::internal::CaptureStderr();
    Application->ShowException(Exception("Nobody is there"));
    std::string written = testing::internal::GetCapturedStderr();
    double taken = MonotonicMilliseconds() - start;
    std::this_thread::sleep_for(300ms); // time for a window to be seen, had one been made
    returned = true;
    rescuer.join();
    Application->SetTitle(earlierTitle);
    EXPECT_EQ(written, title + ": Nobody is there\n");
    EXPECT_FALSE(appeared) << "a message window was shown with no window manager running";
    EXPECT_LT(taken, 2000.0);
}
