// The rules every window-system backend keeps (WindowSystem.h says them),
// one source built against each backend of a build: null (no display at
// all), X11 (an Xvfb of the suite's own) and Win32 (under Wine). The cases
// talk to TWindowSystem alone, through sinks that note what they hear; input
// and outside events come from the backend's own injector
// (ContractInjector.h). A case is skipped only where the platform has no
// such thing (no screen to read, no desktop setting to change).
#include "ContractInjector.h"
#include "PixelFormatRequest.h"
#include "WaitUntil.h"

#include "OpenGL.h"
#include "WinApi.h"
#include "WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
// Builds small window trees through TWindowSystem, drives them with the injector and compares what
// the sinks heard with exact strings. The sinks of a case append to one shared journal, so the
// order between windows can be checked as well as the content. A case usually shows the layout
// (which clears the journal), acts, pumps the queue until the awaited entry is there, and then
// compares. Checks made before pumping prove that a call reported nothing from inside itself. The
// environment is registered by this initialiser, so that it is in place before the tests run;
// googletest owns it.
auto* const Screen = ::testing::AddGlobalTestEnvironment(NewContractScreen());

using namespace std::chrono_literals;

// The press's shift state as the number the journal prints. A press counts its own button as held,
// a release does not.
constexpr TShiftState LeftHeld = static_cast<TShiftState>(TShiftFlag::Left);

// What every sink of a case heard, in the order heard: "a paint", "top keydown 65 0" ...
using TJournal = std::vector<std::string>;

// Turns each callback into one line, the sink's name, a space and the event, as in "a move 0
// 130,70". The cases compare these lines whole, so a change of format here changes what they must
// expect.
class TNotingSink final : public IWindowEventSink {
public:
    TNotingSink(std::string name, TJournal& journal)
        : FName(std::move(name))
        , FJournal(journal)
    {
    }

    // Filled by Make once the creating call has returned, so it is still null during anything
    // heard from inside that call.
    HWND Handle = nullptr;
    // Set by the callback when the window is destroyed from outside. The program's own
    // DestroyWindow is not reported to the sink, so a case that calls it sets this by hand.
    bool Destroyed = false;

    // What this sink heard, only the entries whose event starts with prefix.
    std::vector<std::string> Heard(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // The space after the name ends it, so one sink's name cannot match the start of a longer
        // one. The prefix may be part of a word: "key" finds keydown and keyup, and "" finds
        // everything this sink heard.
        std::string mine = FName + " " + prefix;
        for (const std::string& entry : FJournal)
            if (entry.compare(0, mine.size(), mine) == 0)
                found.push_back(entry.substr(FName.size() + 1));
        // The entries come back without the name: "a move 0 130,70" is returned as "move 0
        // 130,70". They keep the order in which they were heard.
        return found;
    }
    int Paints() const { return static_cast<int>(Heard("paint").size()); }

    void WindowPaint() override { Note("paint"); }
    void WindowConfigured(int left, int top, int width, int height) override
    {
        // Position, then size: "configured 60,70 320x250".
        Note("configured " + std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(width) + "x"
            + std::to_string(height));
    }
    void WindowCloseRequested() override { Note("close"); }
    void WindowDestroyed() override
    {
        Destroyed = true;
        Note("destroyed");
    }
    void WindowKeyDown(TVirtualKey key, TShiftState shift) override { NoteKey("keydown", key, shift); }
    void WindowKeyUp(TVirtualKey key, TShiftState shift) override { NoteKey("keyup", key, shift); }
    void WindowMouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        NotePointer(std::string("down ") + ButtonName(button), shift, x, y);
    }
    void WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        NotePointer(std::string("up ") + ButtonName(button), shift, x, y);
    }
    void WindowMouseMove(TShiftState shift, int x, int y) override { NotePointer("move", shift, x, y); }
    void WindowMouseWheel(int delta, TShiftState shift, int x, int y) override
    {
        NotePointer("wheel " + std::to_string(delta), shift, x, y);
    }

private:
    static const char* ButtonName(TMouseButton button)
    {
        // Any button but the left and the right is written as "middle".
        return button == TMouseButton::mbLeft ? "left" : button == TMouseButton::mbRight ? "right" : "middle";
    }
    void Note(const std::string& what) { FJournal.push_back(FName + " " + what); }
    void NoteKey(const char* what, TVirtualKey key, TShiftState shift)
    {
        // The key is written as its number, so 'A' without modifiers gives "keydown 65 0".
        Note(std::string(what) + " " + std::to_string(key) + " " + std::to_string(shift));
    }
    void NotePointer(const std::string& what, TShiftState shift, int x, int y)
    {
        Note(what + " " + std::to_string(shift) + " " + std::to_string(x) + "," + std::to_string(y));
    }

    std::string FName;
    // Not owned: the journal must outlive the sink. The fixture declares Journal before Sinks, so
    // the sinks are destroyed first.
    TJournal& FJournal;
};

// The windows most cases use: a top-level one with two children side by
// side, and a grandchild in the first.
struct TLayout {
    // These point into the fixture's Sinks and own nothing; they hold good until the fixture goes,
    // even after the windows are destroyed.
    TNotingSink* Top = nullptr;
    TNotingSink* A = nullptr; // at (20, 30) of the top's client area, 80 by 60
    TNotingSink* B = nullptr; // at (120, 30), 80 by 60
    TNotingSink* C = nullptr; // at (10, 10) of A, 30 by 20
};

// The backgrounds differ from window to window, so one pixel tells which window is seen there. The
// form is 0xRRGGBB with a zero top byte, which is why the injectors can return 0xFF000000 for "no
// colour" and match none of them.
constexpr TRgb TopBackground = 0xF0F0F0;
constexpr TRgb ABackground = 0xC04020;
constexpr TRgb BBackground = 0x208040;

// Holds the connection, the injector, the journal and the sinks of one case. The sinks are
// members, so they are still there when TearDown dispatches the last events.
class WindowSystemContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the assertion below: googletest runs TearDown even when SetUp fails, and
        // TearDown uses this pointer.
        Ws = &WindowSystem();
        Inject = NewContractInjector();
        ASSERT_NE(Inject, nullptr) << "no injector for the window system connected (" << Ws->DisplayName() << ")";
    }
    void TearDown() override
    {
        // Children go with their top-level windows; windows someone else
        // destroyed are not to be touched again.
        for (auto& sink : Sinks)
            if (!sink.Destroyed && sink.Handle && IsTopLevel(sink.Handle))
                Ws->DestroyWindow(sink.Handle);
        // Dispatches what the destructions left in the queue while the sinks still exist, so that
        // it does not run into the next case.
        Pump();
    }

    // Makes a hidden window with a new sink. Without a parent it is a top-level window whose
    // bounds are its outer size; with one, the bounds are in the parent's client area. The width
    // and height go to the backend as they are, even when zero or negative.
    TNotingSink* Make(const std::string& name, TNotingSink* parent, TRect bounds, TRgb background)
    {
        TNotingSink& sink = Sinks.emplace_back(name, Journal);
        TWindowParams params;
        params.Parent = parent ? parent->Handle : nullptr;
        params.Left = bounds.Left;
        params.Top = bounds.Top;
        params.Width = bounds.Width();
        params.Height = bounds.Height();
        params.Background = background;
        params.Title = "WindowSystemContract " + name;
        // The backend is given the sink's address here, so the sink must not move afterwards; a
        // vector that grows would break that.
        sink.Handle = Ws->CreateBackendWindow(params, &sink);
        // An EXPECT, since the fatal ASSERT macros cannot be used in a function that returns a
        // value. After a refusal the handle stays null, and TearDown passes over it.
        EXPECT_NE(sink.Handle, nullptr) << "the system refused window " << name;
        if (!parent)
            TopLevels.push_back(sink.Handle);
        return &sink;
    }

    // The rectangles are left, top, right, bottom: { 20, 30, 100, 90 } is 80 by 60 at (20, 30).
    // The top-level window is 260 by 200, frame included. Nothing is shown yet.
    TLayout MakeLayout()
    {
        TLayout layout;
        layout.Top = Make("top", nullptr, TRect { 40, 40, 300, 240 }, TopBackground);
        layout.A = Make("a", layout.Top, TRect { 20, 30, 100, 90 }, ABackground);
        layout.B = Make("b", layout.Top, TRect { 120, 30, 200, 90 }, BBackground);
        layout.C = Make("c", layout.A, TRect { 10, 10, 40, 30 }, 0x4060C0);
        return layout;
    }

    // The layout shown, every window viewable and painted once, the journal cleared.
    TLayout ShowLayout()
    {
        TLayout layout = MakeLayout();
        // The top-level window is shown last, so its children are already marked as shown when it
        // appears and the tree comes up together.
        for (TNotingSink* sink : { layout.A, layout.B, layout.C, layout.Top })
            Ws->ShowWindow(sink->Handle, true);
        // Being viewable is not enough: the first paints must have been heard too, or they would
        // arrive after the journal is cleared and be counted as the case's own. For c only its
        // viewability is awaited here.
        EXPECT_TRUE(PumpUntil([&] {
            return Ws->WindowViewable(layout.C->Handle) && Ws->WindowViewable(layout.B->Handle)
                && layout.Top->Paints() > 0 && layout.A->Paints() > 0 && layout.B->Paints() > 0;
        })) << "the shown layout did not become viewable and painted";
        // The last exposures of the showing, so that they are not taken for what a case does next.
        PumpFor(100ms);
        Journal.clear();
        return layout;
    }

    // Presses and lets go the left button where the pointer is: the sink
    // hears both at the place given ("x,y"), the press's shift state holding
    // its button and the release's no longer.
    void ClickHeardBy(const TNotingSink& sink, const std::string& place)
    {
        Inject->LeftButton(true);
        Inject->LeftButton(false);
        // The release comes after the press, so once it is heard the press must be in the journal
        // as well. A failure here leaves this helper but not the case that called it.
        ASSERT_TRUE(PumpUntil([&] { return !sink.Heard("up").empty(); })) << "no release heard";
        // The whole list is compared, so a second press would fail too. It also means that the
        // sink must have heard no other click since the journal was cleared.
        EXPECT_EQ(sink.Heard("down"), std::vector<std::string> { "down left " + std::to_string(LeftHeld) + " " + place });
        EXPECT_EQ(sink.Heard("up"), std::vector<std::string> { "up left 0 " + place });
    }

    // Destroys what is left of a layout, for a case that makes several.
    void Discard(TLayout& layout)
    {
        if (!layout.Top->Destroyed)
            Ws->DestroyWindow(layout.Top->Handle);
        // The program's own destruction is not reported to the sinks, so the flags are set here;
        // without them TearDown would destroy the top-level window a second time.
        for (TNotingSink* sink : { layout.Top, layout.A, layout.B, layout.C })
            sink->Destroyed = true;
        Pump();
    }

    // The journal's destructions, in the order heard (the exposures they
    // leave in the windows that stay are not among them).
    TJournal Destructions() const
    {
        TJournal found;
        // Entries of every sink are taken, with their names, so the result shows the order between
        // windows: "c destroyed", then "a destroyed".
        std::copy_if(Journal.begin(), Journal.end(), std::back_inserter(found),
            [](const std::string& entry) { return entry.ends_with(" destroyed"); });
        return found;
    }

    bool IsTopLevel(HWND window) const
    {
        // Handles stay in the list after their windows are gone, so TearDown looks at Destroyed
        // before it asks this.
        return std::find(TopLevels.begin(), TopLevels.end(), window) != TopLevels.end();
    }

    void Pump()
    {
        // Does not wait: it returns at once on an empty queue, and otherwise goes on until nothing
        // is pending, including what the dispatching itself added.
        while (Ws->EventsPending())
            Ws->DispatchNextEvent();
    }
    // Dispatches what arrives for the whole period (for "nothing more is heard" checks).
    void PumpFor(std::chrono::milliseconds period)
    {
        // The end is fixed before the flush, so the time the flush takes is part of the period.
        auto end = std::chrono::steady_clock::now() + period;
        Inject->Flush();
        while (std::chrono::steady_clock::now() < end) {
            // The wait is short, so that the loop looks at the clock again even when no event
            // arrives.
            Ws->WaitForEvents(10);
            Pump();
        }
    }
    [[nodiscard]] ::testing::AssertionResult PumpUntil(
        const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms)
    {
        // The injected input is pushed through once before the waiting starts. The condition only
        // has to read the journal or the window system; the function passed along does the
        // dispatching, without which no sink would hear anything.
        Inject->Flush();
        return WaitUntil(done, limit, [&] {
            Ws->WaitForEvents(10);
            Pump();
        });
    }

    TWindowSystem* Ws = nullptr;
    std::unique_ptr<IContractInjector> Inject;
    TJournal Journal;
    std::deque<TNotingSink> Sinks; // their addresses stay put as more are made
    // TearDown destroys only these and lets the children go with them.
    std::vector<HWND> TopLevels;
};

// ---- Geometry and children

struct TSizeCase {
    int Width;
    int Height;
    int ExpectedWidth;
    int ExpectedHeight;
};
// Each dimension is raised to 1 on its own: -5 by 7 becomes 1 by 7, and 9 by -3 becomes 9 by 1.
const TSizeCase SizeCases[] = {
    { 80, 60, 80, 60 },
    { 1, 1, 1, 1 },
    { 0, 0, 1, 1 },
    { -5, 7, 1, 7 },
    { 9, -3, 9, 1 },
};

TEST_F(WindowSystemContract, ChildWindowsAreMadeHiddenAtTheirSizeAndAtLeastOnePixel)
{
    TNotingSink* top = Make("top", nullptr, TRect { 40, 40, 300, 240 }, TopBackground);
    for (const TSizeCase& c : SizeCases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        // The right and bottom edges are made from the size, so for -5 the rectangle runs from 5
        // to 0 and its width is -5 again: the backend has to do the raising, not the test.
        TNotingSink* child = Make("child", top, TRect { 5, 6, 5 + c.Width, 6 + c.Height }, ABackground);
        TRect client = Ws->WindowClientRect(child->Handle);
        EXPECT_EQ((std::vector<int> { client.Left, client.Top, client.Width(), client.Height() }),
            (std::vector<int> { 0, 0, c.ExpectedWidth, c.ExpectedHeight }));
        EXPECT_FALSE(Ws->WindowViewable(child->Handle)) << "made hidden";
        // The same minimum holds for a later change: -5 by 7 asks for -2 by 11 and gets 1 by 11.
        // The size is read back without pumping, so it must be right as soon as the call returns.
        Ws->SetWindowBounds(child->Handle, 1, 2, c.Width + 3, c.Height + 4);
        EXPECT_EQ(Ws->WindowClientRect(child->Handle).Width(), std::max(1, c.Width + 3));
        EXPECT_EQ(Ws->WindowClientRect(child->Handle).Height(), std::max(1, c.Height + 4));
    }
    TRect client = Ws->WindowClientRect(top->Handle);
    EXPECT_GT(client.Width(), 0);
    // 260 and 200 are the outer size asked for (300 - 40 and 240 - 40). The frame may take some of
    // it, and how much depends on the system, so only limits are checked.
    EXPECT_LE(client.Width(), 260) << "a top-level window's bounds are its outer size, frame included";
    EXPECT_GT(client.Height(), 0);
    EXPECT_LE(client.Height(), 200);
    EXPECT_FALSE(Ws->WindowViewable(top->Handle)) << "made hidden";
}

TEST_F(WindowSystemContract, NewBoundsAreNotReportedFromInsideTheCallNorEverForAChild)
{
    TLayout layout = ShowLayout();
    Ws->SetWindowBounds(layout.Top->Handle, 60, 70, 320, 250);
    Ws->SetWindowBounds(layout.A->Handle, 25, 35, 90, 70);
    // Nothing has been dispatched since the layout was shown, so an entry here could only have
    // come from inside one of the two calls.
    EXPECT_TRUE(Journal.empty()) << ::testing::PrintToString(Journal);
    PumpFor(150ms);
    // A backend may report the change or say nothing, as an empty list passes. What it does report
    // must not be an intermediate state, such as the new place with the old size.
    for (const std::string& report : layout.Top->Heard("configured"))
        EXPECT_EQ(report, "configured 60,70 320x250") << "a report of the change gives the bounds asked for";
    for (TNotingSink* child : { layout.A, layout.B, layout.C })
        EXPECT_TRUE(child->Heard("configured").empty()) << "children's geometry is the program's own";
    EXPECT_EQ(Ws->WindowClientRect(layout.A->Handle).Width(), 90);
    EXPECT_EQ(Ws->WindowClientRect(layout.A->Handle).Height(), 70);
    TRect client = Ws->WindowClientRect(layout.Top->Handle);
    // 260 was the old outer width, so a client area wider than that must have grown. The height
    // limit leaves room for a title bar: up to 59 of the 250 may be frame.
    EXPECT_GT(client.Width(), 260) << "the client area grew with the window";
    EXPECT_LE(client.Width(), 320);
    EXPECT_GT(client.Height(), 190);
    EXPECT_LE(client.Height(), 250);
}

TEST_F(WindowSystemContract, ChildrenSitInTheirParentsClientAreaInTheirOwnBackground)
{
    TLayout layout = ShowLayout();
    // An empty result means that the backend has no screen. The loop below dereferences its
    // results without asking again and depends on this check.
    if (!Inject->PixelAt(layout.Top->Handle, 0, 0))
        GTEST_SKIP() << "the " << Inject->Backend() << " backend has no screen to read";
    struct TPlace {
        TNotingSink* Window;
        int X;
        int Y;
        TRgb Expected;
    };
    // The places lie just inside the edges or between windows. (35, 45) of the top is (15, 15) of
    // a and so (5, 5) of c; (79, 59) is the last pixel of a, which is 80 by 60.
    const TPlace places[] = {
        { layout.Top, 10, 35, TopBackground }, // left of a
        { layout.Top, 25, 35, ABackground },
        { layout.Top, 110, 35, TopBackground }, // between a and b
        { layout.Top, 125, 35, BBackground },
        { layout.Top, 35, 45, 0x4060C0 }, // c, in a
        { layout.A, 5, 5, ABackground },
        { layout.A, 79, 59, ABackground },
        { layout.B, 40, 30, BBackground },
    };
    for (const TPlace& p : places)
        EXPECT_EQ(*Inject->PixelAt(p.Window->Handle, p.X, p.Y), p.Expected) << "at " << p.X << "," << p.Y;
}

TEST_F(WindowSystemContract, DestroyingAWindowTakesItsChildrenAndNoSinkHearsOfThemAgain)
{
    TLayout layout = ShowLayout();
    // Paints are left waiting for both windows, and the capture is in the grandchild, so the
    // destruction has to clear away all of it.
    Ws->InvalidateWindow(layout.A->Handle);
    Ws->InvalidateWindow(layout.C->Handle);
    Ws->SetCapture(layout.C->Handle);
    Ws->DestroyWindow(layout.A->Handle);
    // The handles died with the windows: nothing is asked of them again.
    EXPECT_EQ(Ws->GetCapture(), nullptr) << "the capture went with its window's parent";
    // This is where c was: (40, 50) less a's (20, 30) and c's (10, 10) gives (10, 10) of c. A
    // backend that still knew the dead windows would send the move to them.
    Inject->MovePointer(layout.Top->Handle, 40, 50);
    PumpFor(150ms);
    EXPECT_TRUE(layout.A->Heard("").empty()) << "a destroyed window's sink hears nothing, not even of its destruction";
    EXPECT_TRUE(layout.C->Heard("").empty());
    EXPECT_TRUE(Ws->WindowViewable(layout.B->Handle)) << "its sibling stays";
    layout.A->Destroyed = layout.C->Destroyed = true;
}

// ---- Paint and invalidate

TEST_F(WindowSystemContract, ShownWindowsArePaintedAndHiddenOnesAreNot)
{
    // MakeLayout and not ShowLayout, since the case needs the windows hidden and their first
    // paints still to come.
    TLayout layout = MakeLayout();
    Ws->ShowWindow(layout.A->Handle, true);
    Ws->ShowWindow(layout.C->Handle, true);
    Ws->InvalidateWindow(layout.A->Handle);
    PumpFor(150ms);
    EXPECT_TRUE(Journal.empty()) << "nothing of a hidden top-level window is painted";
    Ws->ShowWindow(layout.Top->Handle, true);
    EXPECT_TRUE(Journal.empty()) << "paints come from the queue, never from inside a call: "
                                 << ::testing::PrintToString(Journal);
    EXPECT_TRUE(PumpUntil([&] { return layout.Top->Paints() > 0 && layout.A->Paints() > 0 && layout.C->Paints() > 0; }))
        << "the windows that appeared were not painted";
    PumpFor(100ms);
    EXPECT_EQ(layout.B->Paints(), 0) << "b was never shown";
}

TEST_F(WindowSystemContract, AnInvalidateAsksForOnePaintOfThatWindowLater)
{
    TLayout layout = ShowLayout();
    for (int i = 0; i < 3; ++i)
        Ws->InvalidateWindow(layout.A->Handle);
    EXPECT_TRUE(Journal.empty()) << "no paint from inside InvalidateWindow";
    EXPECT_TRUE(PumpUntil([&] { return layout.A->Paints() > 0; })) << "the invalidated window was not painted";
    // A paint too many would come after the first, so the count is taken only after a further
    // wait.
    PumpFor(150ms);
    EXPECT_EQ(layout.A->Paints(), 1) << "invalidates waiting together are one paint";
    EXPECT_EQ(layout.B->Paints(), 0);
    EXPECT_EQ(layout.Top->Paints(), 0);

    Ws->ShowWindow(layout.A->Handle, false);
    // Hiding a window can expose what was behind it. Those paints are taken out before the journal
    // is cleared, so they are not mixed with what follows.
    Pump();
    Journal.clear();
    Ws->InvalidateWindow(layout.A->Handle);
    // c itself is still marked as shown; it is hidden because a is.
    Ws->InvalidateWindow(layout.C->Handle);
    PumpFor(150ms);
    EXPECT_EQ(layout.A->Paints(), 0) << "a hidden window has nothing to paint";
    EXPECT_EQ(layout.C->Paints(), 0) << "nor has one inside it";
}

// ---- Background

TEST_F(WindowSystemContract, ANewBackgroundRepaintsTheWindowInIt)
{
    TLayout layout = ShowLayout();
    constexpr TRgb Blue = 0x2060A0;
    Ws->SetWindowBackground(layout.A->Handle, Blue);
    EXPECT_TRUE(Journal.empty()) << "the repaint comes from the queue";
    EXPECT_TRUE(PumpUntil([&] { return layout.A->Paints() > 0; })) << "a new background did not repaint the window";
    PumpFor(100ms);
    EXPECT_EQ(layout.A->Paints(), 1);
    EXPECT_EQ(layout.B->Paints(), 0);
    // (60, 40) of a is clear of c, which covers (10, 10) to (40, 30). A backend without a screen
    // returns nothing, and the colour check is then left out while the paint checks still count.
    if (std::optional<TRgb> shown = Inject->PixelAt(layout.A->Handle, 60, 40)) {
        EXPECT_EQ(*shown, Blue);
    }

    // A hidden window takes the colour and shows it when it appears.
    Ws->ShowWindow(layout.B->Handle, false);
    Pump();
    Journal.clear();
    Ws->SetWindowBackground(layout.B->Handle, Blue);
    PumpFor(100ms);
    EXPECT_EQ(layout.B->Paints(), 0) << "a hidden window has nothing to paint";
    Ws->ShowWindow(layout.B->Handle, true);
    EXPECT_TRUE(PumpUntil([&] { return layout.B->Paints() > 0; }));
    if (std::optional<TRgb> shown = Inject->PixelAt(layout.B->Handle, 40, 30)) {
        EXPECT_EQ(*shown, Blue);
    }
}

// ---- Focus and keys

struct TKeyCase {
    const char* Focus; // "top", "a" or "c"
    TVirtualKey Key;
};
// Letters and digits have their character's code as virtual key, so 'A' is 65 and '7' is 55. The
// focus is tried on the top-level window, a child and a grandchild.
const TKeyCase KeyCases[] = {
    { "top", 'A' },
    { "a", 'A' },
    { "c", VK_RETURN },
    { "a", VK_ESCAPE },
    { "top", VK_F1 + 4 },
    { "c", '7' },
};

TEST_F(WindowSystemContract, KeysAreHeardByTheTopLevelWindowWhicheverOfItsWindowsHasTheFocus)
{
    TLayout layout = ShowLayout();
    for (const TKeyCase& c : KeyCases) {
        SCOPED_TRACE(std::string("focus on ") + c.Focus + ", key " + std::to_string(c.Key));
        TNotingSink* focus = std::string(c.Focus) == "top" ? layout.Top : std::string(c.Focus) == "a" ? layout.A : layout.C;
        // The key entries are compared as a whole list below, so those of the previous row must be
        // gone.
        Journal.clear();
        Inject->Key(focus->Handle, c.Key, true);
        Inject->Key(focus->Handle, c.Key, false);
        std::string code = std::to_string(c.Key);
        EXPECT_TRUE(PumpUntil([&] { return !layout.Top->Heard("keyup").empty(); })) << "the key was not heard";
        EXPECT_EQ(layout.Top->Heard("key"), (std::vector<std::string> { "keydown " + code + " 0", "keyup " + code + " 0" }));
        for (TNotingSink* child : { layout.A, layout.B, layout.C })
            EXPECT_TRUE(child->Heard("key").empty()) << "a child window hears no keys";
    }
}

TEST_F(WindowSystemContract, AFocusChangeAloneLeavesNothingToDispatch)
{
    TLayout layout = ShowLayout();
    for (TNotingSink* focus : { layout.A, layout.Top, layout.C }) {
        Inject->FocusOn(focus->Handle);
        // The focus change must have been carried out before the wait, or the wait could find
        // nothing merely because the change had not happened yet.
        Inject->Flush();
        EXPECT_FALSE(Ws->WaitForEvents(100)) << "the boundary reports no focus: a loop must not wake for it";
        Pump();
    }
    EXPECT_TRUE(Journal.empty());
}

// ---- Pointer and capture

TEST_F(WindowSystemContract, PointerInputGoesToTheWindowUnderItInItsClientCoordinates)
{
    TLayout layout = ShowLayout();
    Inject->MovePointer(layout.B->Handle, 10, 12);
    ASSERT_TRUE(PumpUntil([&] { return !layout.B->Heard("move").empty(); })) << "the window under the pointer heard no move";
    // The last move is taken, as a backend may report more than one on the way; the place where
    // the pointer rests is what counts.
    EXPECT_EQ(layout.B->Heard("move").back(), "move 0 10,12");
    ClickHeardBy(*layout.B, "10,12");
    Inject->WheelNotch(true);
    Inject->WheelNotch(false);
    ASSERT_TRUE(PumpUntil([&] { return layout.B->Heard("wheel").size() == 2; })) << "the window under the pointer heard no wheel";
    EXPECT_EQ(layout.B->Heard("wheel"), (std::vector<std::string> { "wheel 120 0 10,12", "wheel -120 0 10,12" }))
        << "a notch away is positive, at the pointer in client coordinates";
    for (TNotingSink* other : { layout.Top, layout.A, layout.C }) {
        EXPECT_TRUE(other->Heard("down").empty());
        EXPECT_TRUE(other->Heard("up").empty());
        EXPECT_TRUE(other->Heard("wheel").empty());
    }
}

TEST_F(WindowSystemContract, TheCaptureTakesPointerInputAimedElsewhereInItsOwnCoordinates)
{
    TLayout layout = ShowLayout();
    Ws->SetCapture(layout.A->Handle);
    EXPECT_EQ(Ws->GetCapture(), layout.A->Handle);
    // (150, 100) of the top-level window lies in neither child: (130, 70) of a.
    Inject->MovePointer(layout.Top->Handle, 150, 100);
    ASSERT_TRUE(PumpUntil([&] { return !layout.A->Heard("move").empty(); })) << "the capture heard no move";
    // 150 - 20 and 100 - 30, from a's place in the top-level window. Both lie beyond a's 80 by 60:
    // captured coordinates are not cut to the window's size.
    EXPECT_EQ(layout.A->Heard("move").back(), "move 0 130,70");
    ClickHeardBy(*layout.A, "130,70");
    EXPECT_EQ(Ws->GetCapture(), layout.A->Handle) << "a release does not end the capture";
    // The empty prefix matches every kind of entry, so this also fails on a paint or any other
    // event in these windows.
    for (TNotingSink* other : { layout.Top, layout.B, layout.C })
        EXPECT_TRUE(other->Heard("").empty()) << "only the capture hears the pointer";

    Ws->ReleaseCapture();
    EXPECT_EQ(Ws->GetCapture(), nullptr);
    Journal.clear();
    // A different place from the one before, so that the pointer really moves and a message is
    // made.
    Inject->MovePointer(layout.Top->Handle, 160, 110);
    ASSERT_TRUE(PumpUntil([&] { return !layout.Top->Heard("move").empty(); })) << "released, the window under the pointer heard no move";
    EXPECT_EQ(layout.Top->Heard("move").back(), "move 0 160,110");
    EXPECT_TRUE(layout.A->Heard("move").empty());
}

enum class TCaptureEnd { Release, CaptureHidden, ParentHidden, TopLevelHidden, Destroyed };
struct TCaptureEndCase {
    const char* What;
    TCaptureEnd End;
};
const TCaptureEndCase CaptureEndCases[] = {
    { "released", TCaptureEnd::Release },
    { "its window hidden", TCaptureEnd::CaptureHidden },
    { "its window's parent hidden", TCaptureEnd::ParentHidden },
    { "its top-level window hidden", TCaptureEnd::TopLevelHidden },
    { "its window destroyed", TCaptureEnd::Destroyed },
};

TEST_F(WindowSystemContract, TheCaptureEndsWhenReleasedOrWhenItsWindowCanNoLongerBeSeen)
{
    // Each row gets a layout of its own, because the row before has hidden or destroyed part of
    // its tree.
    for (const TCaptureEndCase& c : CaptureEndCases) {
        SCOPED_TRACE(c.What);
        TLayout layout = ShowLayout();
        Ws->SetCapture(layout.C->Handle);
        ASSERT_EQ(Ws->GetCapture(), layout.C->Handle);
        switch (c.End) {
        case TCaptureEnd::Release:
            Ws->ReleaseCapture();
            break;
        case TCaptureEnd::CaptureHidden:
            Ws->ShowWindow(layout.C->Handle, false);
            break;
        case TCaptureEnd::ParentHidden:
            Ws->ShowWindow(layout.A->Handle, false);
            break;
        case TCaptureEnd::TopLevelHidden:
            Ws->ShowWindow(layout.Top->Handle, false);
            break;
        case TCaptureEnd::Destroyed:
            Ws->DestroyWindow(layout.C->Handle);
            layout.C->Destroyed = true;
            break;
        }
        // Asked before and after pumping: the capture must end within the call itself, and notices
        // dispatched later must not bring it back.
        EXPECT_EQ(Ws->GetCapture(), nullptr);
        Pump();
        EXPECT_EQ(Ws->GetCapture(), nullptr);
        Discard(layout);
    }
}

TEST_F(WindowSystemContract, TheCaptureEndsWhenItsWindowIsDestroyedFromOutside)
{
    TLayout layout = ShowLayout();
    Ws->SetCapture(layout.C->Handle);
    ASSERT_EQ(Ws->GetCapture(), layout.C->Handle);
    if (!Inject->DestroyFromOutside(layout.C->Handle))
        GTEST_SKIP() << "on " << Inject->Backend() << " no other client can destroy a window";
    // Unlike the program's own calls, this destruction is learnt of only through the queue, so the
    // capture is checked after the sink has heard it.
    ASSERT_TRUE(PumpUntil([&] { return layout.C->Destroyed; })) << "the destruction was not heard";
    EXPECT_EQ(Ws->GetCapture(), nullptr);
}

// ---- Cursors

struct TCursorCase {
    TCursor Cursor;
    bool Drawn;
};
const TCursorCase CursorCases[] = {
    { crNone, false },
    { crDefault, true },
    { crCross, true },
    { crHandPoint, true },
    { crIBeam, true },
};

TEST_F(WindowSystemContract, EachWindowShowsItsOwnCursorUnderThePointer)
{
    TLayout layout = ShowLayout();
    // An empty result means there is no screen. The lambda below dereferences PointerDrawn without
    // checking and depends on this.
    if (!Inject->PointerDrawn())
        GTEST_SKIP() << "the " << Inject->Backend() << " backend has no screen to draw a pointer on";
    // Whether a pointer is drawn once it rests there (moved there, or not) and the queue has run.
    auto drawnAt = [&](TNotingSink* window, int x, int y, bool move) {
        if (move)
            Inject->MovePointer(window->Handle, x, y);
        PumpFor(150ms);
        return *Inject->PointerDrawn();
    };
    for (const TCursorCase& c : CursorCases) {
        SCOPED_TRACE("cursor " + std::to_string(c.Cursor));
        Ws->SetWindowCursor(layout.A->Handle, c.Cursor);
        // (60, 40) and (70, 50) of a are outside c, which has a cursor of its own. Going over to b
        // and back shows that the cursor belongs to the window and is not left over from the last
        // one set.
        EXPECT_EQ(drawnAt(layout.A, 60, 40, true), c.Drawn) << "over the window";
        EXPECT_TRUE(drawnAt(layout.B, 10, 10, true)) << "over its sibling";
        EXPECT_EQ(drawnAt(layout.A, 70, 50, true), c.Drawn) << "over it again";
    }
    // A change under a resting pointer shows without a move.
    Ws->SetWindowCursor(layout.A->Handle, crArrow);
    EXPECT_TRUE(drawnAt(layout.A, 60, 40, true));
    Ws->SetWindowCursor(layout.A->Handle, crNone);
    EXPECT_FALSE(drawnAt(layout.A, 60, 40, false));
    Ws->SetWindowCursor(layout.A->Handle, crDefault);
    EXPECT_TRUE(drawnAt(layout.A, 60, 40, false));
}

// ---- Closing

TEST_F(WindowSystemContract, AClosingRequestIsTheTopLevelWindowsToDecideAndDestroysNothing)
{
    TLayout layout = ShowLayout();
    Inject->RequestClose(layout.Top->Handle);
    ASSERT_TRUE(PumpUntil([&] { return !layout.Top->Heard("close").empty(); })) << "the request was not heard";
    // Gives a second request, or a destruction that wrongly followed the first, time to arrive
    // before the checks.
    PumpFor(100ms);
    EXPECT_EQ(layout.Top->Heard("close").size(), 1u);
    EXPECT_TRUE(Destructions().empty()) << "closing is the sink's decision";
    EXPECT_TRUE(Ws->WindowViewable(layout.Top->Handle));
    EXPECT_TRUE(Ws->WindowViewable(layout.C->Handle));
    for (TNotingSink* child : { layout.A, layout.B, layout.C })
        EXPECT_TRUE(child->Heard("close").empty());
}

// ---- A window destroyed from outside

TEST_F(WindowSystemContract, AWindowDestroyedFromOutsideIsHeardOfChildrenFirst)
{
    TLayout layout = ShowLayout();
    if (!Inject->DestroyFromOutside(layout.A->Handle))
        GTEST_SKIP() << "on " << Inject->Backend() << " no other client can destroy a window";
    ASSERT_TRUE(PumpUntil([&] { return layout.A->Destroyed; })) << "the destruction was not heard";
    EXPECT_TRUE(layout.C->Destroyed) << "the child went with it";
    // The child comes first, so a sink can still count on its parent's window being known when it
    // hears of its own end.
    EXPECT_EQ(Destructions(), (TJournal { "c destroyed", "a destroyed" }));
    EXPECT_FALSE(layout.B->Destroyed);
    EXPECT_TRUE(Ws->WindowViewable(layout.B->Handle));

    Journal.clear();
    ASSERT_TRUE(Inject->DestroyFromOutside(layout.Top->Handle));
    ASSERT_TRUE(PumpUntil([&] { return layout.Top->Destroyed; })) << "the destruction was not heard";
    // a and c went earlier, so b is the only child left to be heard of before the top-level
    // window.
    EXPECT_EQ(Destructions(), (TJournal { "b destroyed", "top destroyed" }));
    std::size_t heard = Journal.size();
    PumpFor(100ms);
    EXPECT_EQ(Journal.size(), heard) << "nothing is heard of the windows afterwards";
}

// ---- Viewability

struct TViewableCase {
    const char* What;
    bool TopShown;
    bool AShown;
    bool CShown;
    bool AViewable;
    bool CViewable;
};
// The rows run in this order on one layout, each starting from what the one before left. "Hidden
// again" is a real change only because the row before it shows the top-level window.
const TViewableCase ViewableCases[] = {
    { "nothing shown", false, false, false, false, false },
    { "children shown in a hidden top-level window", false, true, true, false, false },
    { "everything shown", true, true, true, true, true },
    { "a child hidden", true, false, true, false, false },
    { "the grandchild hidden", true, true, false, true, false },
    { "the top-level window hidden again", false, true, true, false, false },
    { "everything shown again", true, true, true, true, true },
};

TEST_F(WindowSystemContract, AChildOutsideItsParentsClientAreaIsStillViewable)
{
    TLayout layout = ShowLayout();
    // a is 80 by 60, so nothing of c at (500, 400) can be seen. Viewable asks whether the windows
    // are shown, not whether a pixel of them is visible.
    Ws->SetWindowBounds(layout.C->Handle, 500, 400, 30, 20);
    PumpFor(50ms);
    EXPECT_TRUE(Ws->WindowViewable(layout.C->Handle)) << "clipped away by its parent, but shown";
}

TEST_F(WindowSystemContract, AWindowIsViewableWhenItAndEveryWindowItSitsInAreShown)
{
    TLayout layout = MakeLayout();
    for (const TViewableCase& c : ViewableCases) {
        SCOPED_TRACE(c.What);
        // The innermost window goes first, so the change to the top-level window meets children
        // that are already in the row's state.
        Ws->ShowWindow(layout.C->Handle, c.CShown);
        Ws->ShowWindow(layout.A->Handle, c.AShown);
        Ws->ShowWindow(layout.Top->Handle, c.TopShown);
        // A hidden window is not viewable from the call on; a shown one
        // once the system has shown it (its notices dispatched).
        if (!c.AViewable) {
            EXPECT_FALSE(Ws->WindowViewable(layout.A->Handle)) << "at once";
        }
        if (!c.CViewable) {
            EXPECT_FALSE(Ws->WindowViewable(layout.C->Handle)) << "at once";
        }
        EXPECT_TRUE(PumpUntil([&] { return Ws->WindowViewable(layout.A->Handle) == c.AViewable; }));
        EXPECT_TRUE(PumpUntil([&] { return Ws->WindowViewable(layout.C->Handle) == c.CViewable; }));
        EXPECT_EQ(Ws->WindowViewable(layout.Top->Handle), c.TopShown);
    }
    // No window is simply not viewable; the call must take null.
    EXPECT_FALSE(Ws->WindowViewable(nullptr));
}

TEST_F(WindowSystemContract, AnIconifiedTopLevelWindowHidesItsChildrenFromView)
{
    TLayout layout = ShowLayout();
    if (!Inject->Iconify(layout.Top->Handle))
        GTEST_SKIP() << "the " << Inject->Backend() << " backend has no screen to iconify a window on";
    EXPECT_TRUE(PumpUntil([&] { return !Ws->WindowViewable(layout.Top->Handle); })) << "iconified, still viewable";
    // Asked without more pumping: once the top-level window is known to be iconified, its children
    // must follow from that and need no notices of their own.
    EXPECT_FALSE(Ws->WindowViewable(layout.A->Handle));
    EXPECT_FALSE(Ws->WindowViewable(layout.C->Handle));
}

// ---- DPI

TEST_F(WindowSystemContract, ScreenResolutionIsTheDesktopsHeldToWhatDesktopsOffer)
{
    // The injector reads the desktop's figure by its own means, so two independent readings are
    // compared. Figures from 48 to 480 pass unchanged.
    EXPECT_EQ(Ws->ScreenPixelsPerInch(), std::clamp(Inject->DesktopPixelsPerInch(), 48, 480));
}

TEST_F(WindowSystemContract, ScreenResolutionFollowsTheDesktopsFigureAtTheNextConnection)
{
    // 144 and 96 are taken as they are, 20 is raised to 48 and 1000 is lowered to 480.
    for (int desktop : { 144, 20, 1000, 96 }) {
        SCOPED_TRACE("the desktop's figure " + std::to_string(desktop));
        if (!Inject->SetDesktopPixelsPerInch(desktop))
            GTEST_SKIP() << "the " << Inject->Backend() << " backend's desktop cannot change it for a running program";
        // Read when a connection is made.
        CloseWindowSystem();
        // Closing the connection leaves the old pointer dead. It is renewed before anything else
        // uses it, TearDown included. No window is made in this case, so none is lost with the
        // connection.
        Ws = &WindowSystem();
        EXPECT_EQ(Ws->ScreenPixelsPerInch(), std::clamp(desktop, 48, 480));
    }
}

// ---- GL

struct TGlColour {
    GLubyte R, G, B;
    // Each byte is widened to TRgb before it is shifted, giving the same 0xRRGGBB form as the
    // injector's pixels.
    TRgb Rgb() const { return (TRgb { R } << 16) | (TRgb { G } << 8) | B; }
};

// Reads from the current context's read buffer, with y counted from the bottom row. If the read
// fails, the zeroed array makes the result black, which none of the checks expects.
TRgb GlPixel(int x, int y)
{
    GLubyte pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return TGlColour { pixel[0], pixel[1], pixel[2] }.Rgb();
}

TEST_F(WindowSystemContract, AWindowTakesAPixelFormatAndAContextAndItsFrameReadsBack)
{
    TLayout layout = ShowLayout();
    HWND window = layout.B->Handle; // without children over its pixels
    HDC dc = GetDC(window);
    // Only the null backend may be without a device context; on any other the assertion below
    // fails the case.
    if (!dc && Inject->Backend() == "null")
        GTEST_SKIP() << "the null backend has no GL in this build";
    ASSERT_NE(dc, nullptr);
    PIXELFORMATDESCRIPTOR request = PixelFormatRequest(PanelPixelFormatFlags, 32, 24);
    int format = ChoosePixelFormat(dc, &request);
    ASSERT_GT(format, 0) << "no pixel format";
    PIXELFORMATDESCRIPTOR described {};
    // The return value is the highest format number there is, so it cannot be below the one
    // chosen.
    EXPECT_GE(DescribePixelFormat(dc, format, sizeof described, &described), format) << "the count of formats";
    // Every flag asked for must be there, and further ones may be. The depth is treated as
    // loosely: 24 bits are asked for and 16 are enough.
    EXPECT_EQ(described.dwFlags & request.dwFlags, request.dwFlags);
    EXPECT_EQ(described.iPixelType, PFD_TYPE_RGBA);
    EXPECT_GE(described.cDepthBits, 16);
    // The format has to be set before the context is made, since wglCreateContext needs a device
    // context that has one.
    ASSERT_TRUE(SetPixelFormat(dc, format, &request));
    EXPECT_EQ(GetPixelFormat(dc), format);

    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    EXPECT_EQ(wglGetCurrentDC(), dc);
    EXPECT_NE(glGetString(GL_VERSION), nullptr);

    // Blue with a red bottom-left quarter, in GL's rows (bottom up).
    glViewport(0, 0, 80, 60);
    // glClear ignores the viewport but keeps to the scissor box, so the test is off for the blue
    // of the whole window and on for the red 40 by 30 corner.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 40, 30);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFinish();
    // The back buffer is read before the swap, because its content is undefined afterwards. (10,
    // 10) lies in the red corner, (60, 10) to the right of it and (10, 50) above it.
    glReadBuffer(GL_BACK);
    EXPECT_EQ(GlPixel(10, 10), 0xFF0000u);
    EXPECT_EQ(GlPixel(60, 10), 0x0000FFu);
    EXPECT_EQ(GlPixel(10, 50), 0x0000FFu);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(dc));
    if (Inject->SwappedFramesOnScreen()) {
        // Window coordinates count from the top, so y = 50 of 60 rows is GL's row 9 and lies in
        // the red, while y = 10 is row 49 and is blue. The frame may take a while to reach the
        // screen, hence the waiting.
        EXPECT_TRUE(PumpUntil([&] { return Inject->PixelAt(window, 10, 50) == 0xFF0000u; }))
            << "the swapped frame's red quarter is not on the screen";
        EXPECT_EQ(Inject->PixelAt(window, 60, 50), 0x0000FFu);
        EXPECT_EQ(Inject->PixelAt(window, 10, 10), 0x0000FFu);
    }

    // The context is let go before it is deleted, and the device context it was drawing to is
    // released last.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_TRUE(ReleaseDC(window, dc));
}
}
