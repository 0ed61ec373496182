// Mouse input on the GL panel, driven through XTest as a user's mouse would:
// which events arrive, in which order, with which buttons, shift state and
// panel coordinates, and the capture that keeps a drag reporting outside.
#include "GlPanelFixture.h"
#include "LoopSupport.h"
#include "ShownForm.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "Forms.h"
#include "OpenGlPanel.h"

#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// The pointer is one per server: tests in parallel on a shared one would move it under each other.
const auto* const PrivateServer = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

// Each wait on the event loop gets this limit in milliseconds. It is generous because a wait ends
// as soon as its condition holds, so only a failing test spends it all.
constexpr int EventLimitMs = 3000;

// The switch has no default, so a value outside the three enumerators falls through to "?" and
// shows up as a mismatch in the log text.
std::string ButtonText(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft:
        return "left";
    case TMouseButton::mbRight:
        return "right";
    case TMouseButton::mbMiddle:
        return "middle";
    }
    return "?";
}

// Names are joined in the order of the table, not the order of pressing, and the expected strings
// rely on it: Shift and the middle button together always read "Shift+Middle".
std::string ShiftText(TShiftState shift)
{
    const struct {
        TShiftFlag Flag;
        const char* Name;
    } flags[] = {
        { TShiftFlag::Shift, "Shift" },
        { TShiftFlag::Alt, "Alt" },
        { TShiftFlag::Ctrl, "Ctrl" },
        { TShiftFlag::Left, "Left" },
        { TShiftFlag::Right, "Right" },
        { TShiftFlag::Middle, "Middle" },
        { TShiftFlag::Double, "Double" },
    };
    std::string text;
    // The plus sign goes in front of a name only once the text holds one, so a single flag reads
    // "Left". With no flag set the text stays empty and becomes "none".
    for (const auto& f : flags)
        if (HasShift(shift, f.Flag))
            text += (text.empty() ? "" : "+") + std::string(f.Name);
    return text.empty() ? "none" : text;
}

std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Notes every mouse event of the panels it is attached to, one line each.
class TMouseLog : public TObject {
public:
    // The handlers keep this log's address, so the log must outlive the panels attached to it. The
    // fixture ensures that by deleting the form in TearDown, before its members go.
    void AttachTo(TOpenGlPanel& panel)
    {
        panel.OnMouseDown = TMouseEvent(this, &TMouseLog::Down);
        panel.OnMouseUp = TMouseEvent(this, &TMouseLog::Up);
        panel.OnMouseMove = TMouseMoveEvent(this, &TMouseLog::Move);
        panel.OnMouseWheel = TMouseWheelEvent(this, &TMouseLog::Wheel);
    }

    void Down(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)
    {
        Note(sender, "down " + ButtonText(button) + " " + ShiftText(shift) + " " + At(x, y));
    }
    void Up(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)
    {
        Note(sender, "up " + ButtonText(button) + " " + ShiftText(shift) + " " + At(x, y));
    }
    void Move(TObject* sender, TShiftState shift, int x, int y)
    {
        Note(sender, "move " + ShiftText(shift) + " " + At(x, y));
    }
    // The handler answers through the handled reference: it must arrive false, and is set to true
    // here to claim the notch.
    void Wheel(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)
    {
        EXPECT_FALSE(handled) << "Handled comes in false";
        handled = true;
        Note(sender, "wheel " + std::to_string(wheelDelta) + " " + ShiftText(shift) + " " + At(mousePos.X, mousePos.Y));
    }

    std::vector<std::string> Entries;
    // Runs parallel to Entries, so both are filled and cleared together. The pointers are only
    // compared, never followed, because a panel may be gone by the time they are read.
    std::vector<TObject*> Senders;
    // Runs after the entry is noted (a handler that destroys its panel, say).
    std::function<void()> AfterNote;

private:
    // Both lists are complete before AfterNote runs, so the callback can read the newest entry and
    // may even delete the sender. Nothing after the callback touches the sender again.
    void Note(TObject* sender, std::string entry)
    {
        Entries.push_back(std::move(entry));
        Senders.push_back(sender);
        if (AfterNote)
            AfterNote();
    }
};

class Mouse : public ::testing::Test {
protected:
    // The log is attached only after the form is viewable and the context exists, and the pointer
    // is then moved away. Each test thus starts with an empty log and a pointer position that is
    // not on the panel.
    void SetUp() override
    {
        ASSERT_TRUE(DisplayAvailable());
        // A panel that renders, so the events come in between frames of the idle loop.
        Shown = ShowGlPanelOnNewForm(nullptr);
        ASSERT_TRUE(WaitUntilViewable(*Shown.Form));
        Shown.Panel->InitGl();
        ASSERT_NE(Shown.Panel->RenderingContext(), nullptr);
        Log.AttachTo(*Shown.Panel);
        PanelWindow = XWindowOf(Shown.Panel->Handle());
        // Start from a place away from the panel, with nothing of it in the log.
        FakeMotionInto(XWindowOf(Shown.Form->Handle()), 300, 250);
        // Lets events caused by the set-up reach the log before it is cleared. Otherwise a late
        // one would count as the first entry of the test.
        RunLoopFor(50);
        Log.Entries.clear();
        Log.Senders.clear();
    }
    void TearDown() override
    {
        // Application outlives the test, so the idle handler is taken off before the form is
        // deleted. A later loop would otherwise still call it.
        Application->OnIdle = nullptr;
        delete Shown.Form;
    }

    // Waits until the log has grown by one entry (or more) and returns what was added.
    std::vector<std::string> EntriesAfter(const std::function<void()>& act)
    {
        // Counted before the action, since an action may run the loop itself and log entries while
        // it does.
        std::size_t before = Log.Entries.size();
        act();
        // An ASSERT cannot be used in a function that returns a value. After a timeout the result
        // is empty, and the caller's comparison fails as well.
        EXPECT_TRUE(RunLoopUntil([&] { return Log.Entries.size() > before; }, EventLimitMs)) << "no mouse event came";
        // The wait ends at the first entry. These extra milliseconds let a surplus one arrive too,
        // so that it spoils the comparison instead of leaking into the next step.
        RunLoopFor(20);
        return std::vector<std::string>(Log.Entries.begin() + static_cast<std::ptrdiff_t>(before), Log.Entries.end());
    }

    TShownGlPanel Shown;
    TMouseLog Log;
    Window PanelWindow = 0;
};

TEST_F(Mouse, PressDragOutReleaseAndWheelArriveInOrderInPanelCoordinates)
{
    Window formWindow = XWindowOf(Shown.Form->Handle());
    HWND panelHandle = Shown.Panel->Handle();
    // The steps form one continuous gesture: each starts from the pointer position and the buttons
    // and keys left by the one before, so they cannot be reordered or run alone.
    const struct {
        const char* What;
        std::function<void()> Act;
        std::vector<std::string> Expected;
        // The window holding the capture once the step's events are handled: the panel from a
        // press until its release, otherwise null.
        HWND CaptureAfter;
    } steps[] = {
        { "move onto the panel", [&] { FakeMotionInto(PanelWindow, 20, 30); }, { "move none 20,30" }, nullptr },
        { "press the left button", [] { FakeButton(1, true); }, { "down left Left 20,30" }, panelHandle },
        { "drag within the panel", [&] { FakeMotionInto(PanelWindow, 100, 150); }, { "move Left 100,150" },
            panelHandle },
        { "drag off the panel onto the form", [&] { FakeMotionInto(PanelWindow, 250, 40); }, { "move Left 250,40" },
            panelHandle },
        { "drag off the form", [&] { FakeMotionInto(PanelWindow, -50, -60); }, { "move Left -50,-60" },
            panelHandle },
        { "release off the form", [] { FakeButton(1, false); }, { "up left none -50,-60" }, nullptr },
        { "move back onto the panel", [&] { FakeMotionInto(PanelWindow, 60, 70); }, { "move none 60,70" }, nullptr },
        { "wheel a notch away",
            [] {
                // X reports a wheel notch as a press and release of button 4 or 5. The pair must
                // give one wheel entry of 120, and no down or up entry.
                FakeButton(4, true);
                FakeButton(4, false);
            },
            { "wheel 120 none 60,70" }, nullptr },
        { "wheel a notch toward",
            [] {
                FakeButton(5, true);
                FakeButton(5, false);
            },
            { "wheel -120 none 60,70" }, nullptr },
        { "wheel with Ctrl held",
            [] {
                // Ctrl goes down before the notch so that the wheel event carries it, and comes up
                // within the same step so that the next press does not.
                FakeKey(XK_Control_L, true);
                FakeButton(4, true);
                FakeButton(4, false);
                FakeKey(XK_Control_L, false);
            },
            { "wheel 120 Ctrl 60,70" }, nullptr },
        { "press the right button", [] { FakeButton(3, true); }, { "down right Right 60,70" }, panelHandle },
        { "release the right button", [] { FakeButton(3, false); }, { "up right none 60,70" }, nullptr },
        { "press the middle button with Shift held",
            [] {
                // Shift stays held beyond this step, which lets the release that follows show it
                // as well.
                FakeKey(XK_Shift_L, true);
                FakeButton(2, true);
            },
            { "down middle Shift+Middle 60,70" }, panelHandle },
        { "release the middle button",
            [] {
                // The button is released before Shift, so the entry reads "up middle Shift". The
                // opposite order would give "up middle none".
                FakeButton(2, false);
                FakeKey(XK_Shift_L, false);
            },
            { "up middle Shift 60,70" }, nullptr },
        // Released, the panel hears nothing of the pointer over the form:
        // only the move back onto it.
        { "move over the form, then onto the panel",
            [&] {
                FakeMotionInto(formWindow, 350, 20);
                // Running the loop between the two moves gives the first a chance to show up as an
                // entry of its own, should the panel wrongly hear it.
                RunLoopFor(50);
                FakeMotionInto(PanelWindow, 61, 71);
            },
            { "move none 61,71" }, nullptr },
    };
    // Collected from the expectations, not from what arrived, so the last comparison checks the
    // log as a whole against the full sequence.
    std::vector<std::string> all;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        std::vector<std::string> added = EntriesAfter(step.Act);
        EXPECT_EQ(added, step.Expected);
        EXPECT_EQ(WindowSystem().GetCapture(), step.CaptureAfter);
        all.insert(all.end(), step.Expected.begin(), step.Expected.end());
    }
    EXPECT_EQ(Log.Entries, all);
    for (TObject* sender : Log.Senders)
        EXPECT_EQ(sender, Shown.Panel) << "the sender is the panel";
}

// Six inputs make four entries. The moves to 11,12 and 13,14 merge into the latter, and those to
// 15,16 and 17,18 likewise, but never across the press between them.
TEST_F(Mouse, MovesThatQueueUpArriveAsTheLatestOneInTheirPlace)
{
    FakeMotionInto(PanelWindow, 10, 10);
    ASSERT_TRUE(RunLoopUntil([&] { return !Log.Entries.empty(); }, EventLimitMs));
    Log.Entries.clear();
    // Nothing runs the loop while these queue up.
    FakeMotionInto(PanelWindow, 11, 12);
    FakeMotionInto(PanelWindow, 13, 14);
    FakeButton(1, true);
    FakeMotionInto(PanelWindow, 15, 16);
    FakeMotionInto(PanelWindow, 17, 18);
    FakeButton(1, false);
    SyncWidgetLayer();
    ASSERT_TRUE(RunLoopUntil([&] { return Log.Entries.size() >= 4; }, EventLimitMs)) << Log.Entries.size();
    // The wait above is content with four entries. This leaves time for an unmerged fifth to
    // appear and fail the exact comparison.
    RunLoopFor(50);
    EXPECT_EQ(Log.Entries,
        (std::vector<std::string> { "move none 13,14", "down left Left 13,14", "move Left 17,18", "up left none 17,18" }));
}

TEST_F(Mouse, PanelDestroyedByItsMouseDownHandlerLetsThePointerGo)
{
    FakeMotionInto(PanelWindow, 40, 40);
    ASSERT_TRUE(RunLoopUntil([&] { return !Log.Entries.empty(); }, EventLimitMs));
    TOpenGlPanel* panel = Shown.Panel;
    // The panel is deleted while its own mouse-down handler is still on the call stack, which is
    // the case under test.
    Log.AfterNote = [&] {
        if (panel && Log.Entries.back().rfind("down", 0) == 0) {
            delete panel;
            // Nulling the pointer prevents a second delete on later entries and tells the test
            // that the handler ran.
            panel = nullptr;
        }
    };
    std::vector<std::string> added = EntriesAfter([] { FakeButton(1, true); });
    EXPECT_EQ(added, (std::vector<std::string> { "down left Left 40,40" }));
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(WindowSystem().GetCapture(), nullptr);
    // The release and later moves find no panel, and the form goes on working.
    FakeMotionInto(XWindowOf(Shown.Form->Handle()), 60, 60);
    // The button was still down when the panel went. Besides checking the stray release, this
    // leaves the shared pointer with no button held for later tests.
    FakeButton(1, false);
    RunLoopFor(100);
    // The two entries are the move to 40,40 and the press. Nothing that followed the deletion was
    // added.
    EXPECT_EQ(Log.Entries.size(), 2u);
    EXPECT_TRUE(WindowScreenGeometry(XWindowOf(Shown.Form->Handle())).Viewable);
}
}
