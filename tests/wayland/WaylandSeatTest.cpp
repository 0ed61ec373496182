// Keys and the pointer on Wayland as a user gives them (XTest on the Xvfb
// weston's x11-backend runs on): a key held down repeats at the
// compositor's rate from the client's own timer until it is let go; the
// modifier keys are in the shift state of the keys and the clicks that
// follow them, as on X11; the keypad gives its digits while Num Lock is on;
// moves queued behind one another come as one, the latest; the message
// window takes Enter, Escape and its button's click through the same path
// while the form behind it takes nothing.
#include "WaitUntil.h"
#include "WestonSeatEnvironment.h"
#include "WindowPixels.h"
#include "XInspect.h"

#include "WindowSystem.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
auto* const Seat = ::testing::AddGlobalTestEnvironment(new TWestonSeatEnvironment());

using namespace std::chrono_literals;

constexpr auto Shift = static_cast<TShiftState>(TShiftFlag::Shift);
constexpr auto Ctrl = static_cast<TShiftState>(TShiftFlag::Ctrl);
constexpr auto Alt = static_cast<TShiftState>(TShiftFlag::Alt);
constexpr auto LeftHeld = static_cast<TShiftState>(TShiftFlag::Left);

// What the window heard, in order: "down 65 0", "up 65 0", "click 5",
// "move 50,50", "release".
class TKeyJournal final : public IWindowEventSink {
public:
    std::vector<std::string> Heard;
    int Paints = 0;

    void WindowPaint() override { ++Paints; }
    void WindowConfigured(int, int, int, int) override {}
    void WindowCloseRequested() override {}
    void WindowDestroyed() override {}
    void WindowKeyDown(TVirtualKey key, TShiftState shift) override { Note("down", key, shift); }
    void WindowKeyUp(TVirtualKey key, TShiftState shift) override { Note("up", key, shift); }
    void WindowMouseDown(TMouseButton, TShiftState shift, int, int) override
    {
        Heard.push_back("click " + std::to_string(shift));
    }
    void WindowMouseUp(TMouseButton, TShiftState, int, int) override { Heard.push_back("release"); }
    void WindowMouseMove(TShiftState, int x, int y) override
    {
        Heard.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }

    int Count(const std::string& entry) const
    {
        return static_cast<int>(std::count(Heard.begin(), Heard.end(), entry));
    }

private:
    void Note(const char* what, TVirtualKey key, TShiftState shift)
    {
        Heard.push_back(std::string(what) + " " + std::to_string(key) + " " + std::to_string(shift));
    }
};

class WaylandSeat : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(TWestonSeatEnvironment::Weston(), nullptr);
        Ws = &WindowSystem();
        TWindowParams params;
        params.Left = 40;
        params.Top = 40;
        params.Width = 300;
        params.Height = 200;
        params.Title = "WaylandSeat";
        Window = Ws->CreateBackendWindow(params, &Journal);
        ASSERT_NE(Window, nullptr);
        Ws->ShowWindow(Window, true);
        ASSERT_TRUE(PumpUntil([&] { return Ws->WindowViewable(Window) && Journal.Paints > 0; }))
            << "the window was not shown";
        // weston gives a top-level window it maps the keyboard focus.
        PumpFor(100ms);
        Journal.Heard.clear();
    }
    void TearDown() override
    {
        if (Window)
            Ws->DestroyWindow(Window);
        Pump();
    }

    void Pump()
    {
        while (Ws->EventsPending())
            Ws->DispatchNextEvent();
    }
    void PumpFor(std::chrono::milliseconds period)
    {
        XSync(InspectionDisplay(), False);
        auto end = std::chrono::steady_clock::now() + period;
        while (std::chrono::steady_clock::now() < end) {
            Ws->WaitForEvents(10);
            Pump();
        }
    }
    [[nodiscard]] ::testing::AssertionResult PumpUntil(const std::function<bool()>& done)
    {
        XSync(InspectionDisplay(), False);
        return WaitUntil(done, 5s, [&] {
            Ws->WaitForEvents(10);
            Pump();
        });
    }
    // Presses and lets go the key, with the modifier's key held around it.
    void Type(unsigned long keysym, unsigned long modifier = 0)
    {
        if (modifier)
            FakeKey(modifier, true);
        FakeKey(keysym, true);
        FakeKey(keysym, false);
        if (modifier)
            FakeKey(modifier, false);
    }

    TWindowSystem* Ws = nullptr;
    TKeyJournal Journal;
    HWND Window = nullptr;
};
class WaylandKeyboard : public WaylandSeat {};
class WaylandPointer : public WaylandSeat {};
class WaylandMessageWindow : public WaylandSeat {};

TEST_F(WaylandKeyboard, AKeyHeldDownRepeatsUntilItIsLetGo)
{
    FakeKey(XK_a, true);
    // weston's delay is 400 ms, its rate 40 a second: the loop waits for
    // the repeats on its own timer, with nothing coming from the compositor.
    PumpFor(1000ms);
    FakeKey(XK_a, false);
    ASSERT_TRUE(PumpUntil([&] { return Journal.Count("up 65 0") > 0; })) << "the key's release was not heard";
    PumpFor(300ms);
    ASSERT_FALSE(Journal.Heard.empty());
    EXPECT_EQ(Journal.Heard.back(), "up 65 0") << "a repeat came after the release";
    EXPECT_EQ(Journal.Count("up 65 0"), 1) << "a repeat is the key going down again, with no release between";
    EXPECT_GE(Journal.Count("down 65 0"), 4) << "held for a second, the key did not repeat";
    EXPECT_LE(Journal.Count("down 65 0"), 40) << "repeated faster than the compositor's rate";
}

TEST_F(WaylandKeyboard, AKeyTappedDoesNotRepeat)
{
    Type(XK_a);
    ASSERT_TRUE(PumpUntil([&] { return Journal.Count("up 65 0") > 0; })) << "the key was not heard";
    PumpFor(700ms);
    EXPECT_EQ(Journal.Heard, (std::vector<std::string> { "down 65 0", "up 65 0" }));
}

struct TModifierCase {
    const char* Name;
    unsigned long Keysym;
    TVirtualKey Key;
    TShiftState Flag;
};
const TModifierCase ModifierCases[] = {
    { "Shift", XK_Shift_L, VK_SHIFT, Shift },
    { "Ctrl", XK_Control_L, VK_CONTROL, Ctrl },
    { "Alt", XK_Alt_L, VK_MENU, Alt },
};

TEST_F(WaylandKeyboard, AModifierHeldIsInTheShiftStateOfTheKeysAndClicksThatFollow)
{
    for (const TModifierCase& c : ModifierCases) {
        SCOPED_TRACE(c.Name);
        Journal.Heard.clear();
        // The unshifted key's code whatever the modifier does to its symbol.
        Type(XK_7, c.Keysym);
        std::string modifier = std::to_string(c.Key);
        std::string flag = std::to_string(c.Flag);
        ASSERT_TRUE(PumpUntil([&] { return Journal.Count("up " + modifier + " " + flag) > 0; }))
            << "the modifier's release was not heard";
        // As on X11, each event carries the state before it.
        EXPECT_EQ(Journal.Heard, (std::vector<std::string> {
            "down " + modifier + " 0", "down 55 " + flag, "up 55 " + flag, "up " + modifier + " " + flag }));
    }
    // And the pointer's buttons, with Ctrl held.
    std::optional<TPoint> origin = TWestonSeatEnvironment::ClientOriginOnOutput(Window);
    ASSERT_TRUE(origin.has_value());
    TWestonSeatEnvironment::Weston()->MovePointer(origin->X + 50, origin->Y + 50);
    Journal.Heard.clear();
    FakeKey(XK_Control_L, true);
    FakeButton(1, true);
    FakeButton(1, false);
    FakeKey(XK_Control_L, false);
    std::string clicked = "click " + std::to_string(Ctrl | LeftHeld);
    EXPECT_TRUE(PumpUntil([&] { return Journal.Count(clicked) > 0; })) << ::testing::PrintToString(Journal.Heard);
}

TEST_F(WaylandKeyboard, TheKeypadGivesItsDigitsWhileNumLockIsOn)
{
    struct TCase {
        const char* What;
        TVirtualKey Key;
    };
    // The key of the keypad's 1, which is End without Num Lock.
    for (TCase c : { TCase { "Num Lock off", VK_END }, TCase { "Num Lock on", VK_NUMPAD1 }, TCase { "off again", VK_END } }) {
        SCOPED_TRACE(c.What);
        Journal.Heard.clear();
        Type(XK_KP_End);
        std::string up = "up " + std::to_string(c.Key) + " 0";
        EXPECT_TRUE(PumpUntil([&] { return Journal.Count(up) > 0; })) << ::testing::PrintToString(Journal.Heard);
        Type(XK_Num_Lock);
        ASSERT_TRUE(PumpUntil([&] { return Journal.Count("up " + std::to_string(VK_NUMLOCK) + " 0") > 0; }));
    }
}

TEST_F(WaylandPointer, MovesQueuedBehindOneAnotherComeAsOneTheLatest)
{
    std::optional<TPoint> origin = TWestonSeatEnvironment::ClientOriginOnOutput(Window);
    ASSERT_TRUE(origin.has_value());
    TWestonSeatEnvironment::Weston()->MovePointer(origin->X + 20, origin->Y + 20);
    ASSERT_TRUE(PumpUntil([&] { return Journal.Count("move 20,20") > 0; }));
    Journal.Heard.clear();
    // Moves, a click, and moves again, all read at once by a loop that was busy meanwhile.
    Display* display = InspectionDisplay();
    auto stepRight = [&](int steps) {
        for (int i = 0; i < steps; ++i)
            XTestFakeRelativeMotionEvent(display, 10, 0, CurrentTime);
        XSync(display, False);
    };
    stepRight(5);
    FakeButton(1, true);
    FakeButton(1, false);
    stepRight(4);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(PumpUntil([&] { return Journal.Count("move 110,20") > 0; })) << ::testing::PrintToString(Journal.Heard);
    EXPECT_EQ(Journal.Heard, (std::vector<std::string> { "move 70,20", "click " + std::to_string(LeftHeld), "release", "move 110,20" }))
        << "the moves on either side of the click each come as one, the click in its place";
}

// The message window's OK button: the one child of its content.
std::optional<TWestonView> MessageButton(const TWestonSceneGraph& graph, const TWestonView& content)
{
    for (const TWestonView& view : graph.ViewsOf(content.Pid))
        if (view.Role == "wl_subsurface" && view.Left > content.Left && view.Top > content.Top
            && view.Right() < content.Right() && view.Bottom() < content.Bottom())
            return view;
    return std::nullopt;
}

TEST_F(WaylandMessageWindow, IsDismissedByEnterEscapeOrItsButtonAndTheFormBehindTakesNothing)
{
    std::optional<TPoint> form = TWestonSeatEnvironment::ClientOriginOnOutput(Window);
    ASSERT_TRUE(form.has_value());
    enum class TDismissal { Enter, Escape, Button };
    for (TDismissal dismissal : { TDismissal::Enter, TDismissal::Escape, TDismissal::Button }) {
        SCOPED_TRACE(dismissal == TDismissal::Enter ? "Enter" : dismissal == TDismissal::Escape ? "Escape" : "OK");
        Journal.Heard.clear();
        // The user, while the modal loop runs: a click on the form, then the message dismissed.
        std::thread user([&] {
            Display* display = XOpenDisplay(TXvfbEnvironment::DisplayName().c_str());
            ASSERT_NE(display, nullptr);
            TWestonServer& weston = *TWestonSeatEnvironment::Weston();
            std::optional<TWestonView> message;
            std::optional<TWestonView> button;
            bool shown = static_cast<bool>(WaitUntil([&] {
                TWestonSceneGraph graph = weston.SceneGraph();
                message = graph.TopLevel("Message");
                button = message ? MessageButton(graph, *message) : std::nullopt;
                return button.has_value();
            }, 10s));
            EXPECT_TRUE(shown) << "no message window with its button on screen";
            if (shown) {
                // A corner of the form's that the message (its frame 24 pixels above it) leaves bare.
                TPoint bare { form->X + 5, form->Y + 5 };
                for (TPoint corner : { TPoint { 5, 5 }, TPoint { 295, 5 }, TPoint { 5, 195 }, TPoint { 295, 195 } }) {
                    TPoint at { form->X + corner.X, form->Y + corner.Y };
                    if (at.X < message->Left || at.X >= message->Right() || at.Y < message->Top - 24 || at.Y >= message->Bottom()) {
                        bare = at;
                        break;
                    }
                }
                weston.MovePointer(bare.X, bare.Y);
                FakeButton(1, true, display);
                FakeButton(1, false, display);
                if (dismissal == TDismissal::Button) {
                    weston.MovePointer(button->Left + button->Width / 2, button->Top + button->Height / 2);
                    FakeButton(1, true, display);
                    FakeButton(1, false, display);
                } else {
                    // weston gave the new window the keyboard focus.
                    unsigned long key = dismissal == TDismissal::Enter ? XK_Return : XK_Escape;
                    FakeKey(key, true, display);
                    FakeKey(key, false, display);
                }
            }
            XCloseDisplay(display);
        });
        // A message that is never dismissed ends the test program instead of waiting for the suite's time-out.
        alarm(30);
        Ws->ShowMessageWindow("Message", "Dismissed by the user");
        alarm(0);
        user.join();
        PumpFor(100ms);
        EXPECT_EQ(Journal.Count("click " + std::to_string(LeftHeld)), 0) << "the form took a click while the message was up";
        EXPECT_FALSE(TWestonSeatEnvironment::Weston()->SceneGraph().TopLevel("Message").has_value());
    }
}

TEST_F(WaylandKeyboard, TheFocusTakenAwayAndGivenBackIsHeardOfOnlyByTheKeysThatReachTheWindow)
{
    // weston's window switcher: Super goes down to the window, Tab takes the
    // focus away, Super's release gives it back.
    FakeKey(XK_Super_L, true);
    FakeKey(XK_Tab, true);
    FakeKey(XK_Tab, false);
    FakeKey(XK_Super_L, false);
    std::string superDown = "down " + std::to_string(VK_LWIN) + " 0";
    ASSERT_TRUE(PumpUntil([&] { return Journal.Count(superDown) > 0; })) << ::testing::PrintToString(Journal.Heard);
    PumpFor(300ms);
    // As on X11 and Win32, a key let go while the focus is elsewhere is not heard.
    EXPECT_EQ(Journal.Heard, std::vector<std::string> { superDown }) << "the focus change itself was heard";
    // The focus is back: keys reach the window again, with no modifier left over.
    Journal.Heard.clear();
    Type(XK_a);
    EXPECT_TRUE(PumpUntil([&] { return Journal.Count("up 65 0") > 0; })) << ::testing::PrintToString(Journal.Heard);
    EXPECT_EQ(Journal.Heard, (std::vector<std::string> { "down 65 0", "up 65 0" }));
}

// What weston draws for the pointer: where its view is and what it shows there.
struct TCursorSeen {
    TRect Place;
    std::vector<std::uint32_t> Pixels;
    bool operator==(const TCursorSeen& other) const
    {
        return Place.Left == other.Place.Left && Place.Top == other.Place.Top && Place.Right == other.Place.Right
            && Place.Bottom == other.Place.Bottom && Pixels == other.Pixels;
    }
};

std::optional<TCursorSeen> CursorSeen(const TWestonServer& weston)
{
    std::optional<TWestonView> cursor = weston.SceneGraph().Cursor();
    if (!cursor)
        return std::nullopt;
    TRect place { cursor->Left, cursor->Top, cursor->Right(), cursor->Bottom() };
    return TCursorSeen { place, PixelsOfImage(weston.Screenshot(), place).Rgb };
}

TEST_F(WaylandPointer, EachCursorOfTheTableShowsAShapeOfItsOwnFromTheTheme)
{
    std::optional<TPoint> origin = TWestonSeatEnvironment::ClientOriginOnOutput(Window);
    ASSERT_TRUE(origin.has_value());
    TWestonServer& weston = *TWestonSeatEnvironment::Weston();
    weston.MovePointer(origin->X + 150, origin->Y + 100);
    ASSERT_TRUE(PumpUntil([&] { return Journal.Count("move 150,100") > 0; }));
    const TCursor table[] = { crArrow, crCross, crIBeam, crSizeNESW, crSizeNS, crSizeNWSE, crSizeWE, crUpArrow,
        crHourGlass, crNo, crHandPoint };
    std::vector<TCursorSeen> seen;
    for (TCursor cursor : table) {
        SCOPED_TRACE("cursor " + std::to_string(cursor));
        // Under the pointer at rest: the change shows without a move.
        Ws->SetWindowCursor(Window, cursor);
        std::optional<TCursorSeen> shown;
        EXPECT_TRUE(PumpUntil([&] {
            shown = CursorSeen(weston);
            return shown && (seen.empty() || !(*shown == seen.back()));
        })) << "the cursor did not change";
        if (shown) {
            for (const TCursorSeen& earlier : seen)
                EXPECT_FALSE(*shown == earlier) << "the same shape as an earlier cursor of the table";
            seen.push_back(*shown);
        }
    }
    // The default is the arrow, at the top of a window's parents.
    Ws->SetWindowCursor(Window, crDefault);
    EXPECT_TRUE(PumpUntil([&] {
        std::optional<TCursorSeen> shown = CursorSeen(weston);
        return shown && !seen.empty() && *shown == seen.front();
    })) << "crDefault does not show the arrow";
}
}
