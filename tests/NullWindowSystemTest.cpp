// The null backend, selected by GLPANEL_WINDOW_SYSTEM=null and run without a
// display: the boundary's promises as it keeps them, and the portable layer
// (forms, panels, the loop) working through it.
#include "ExtCtrls.h"
#include "Forms.h"
#include "Graphics.h"
#include "NullWindowSystem.h"
#include "OpenGL.h"
#include "PixelFormatRequest.h"
#include "Unit1.h"
#include "WinApi.h"

#include <gtest/gtest.h>

#include <regex>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
// Shared by the panel and the form below, which append to it from their handlers. Tests compare
// the whole vector, so a missing, extra or misplaced entry fails. Showing a form queues paints, so
// tests that want only later events dispatch those first and then clear the journal.
std::vector<std::string> Journal;

// A panel that notes its paints.
class TJournalPanel : public TPanel {
public:
    using TPanel::TPanel;

protected:
    // The entry is written before the inherited painting, once for each paint that is dispatched.
    // Requests to paint are counted elsewhere, in the window record's PaintsAsked.
    void Paint() override
    {
        Journal.push_back("paint " + Name());
        TPanel::Paint();
    }
    void MouseDown(TMouseButton, TShiftState, int x, int y) override { Note("down", x, y); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override { Note("up", x, y); }
    void MouseMove(TShiftState, int x, int y) override { Note("move", x, y); }
    // A child window's sink never hears this: closing is asked of top-level windows.
    void WindowCloseRequested() override { Journal.push_back("close " + Name()); }

private:
    // Coordinates are written as the panel receives them, relative to its own corner, so a
    // captured pointer left of or above it gives negative numbers such as "move -5,-6".
    void Note(const char* what, int x, int y)
    {
        Journal.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

// A form with one journaling panel at a fixed place. The expected strings rest on these numbers:
// with the panel at (5, 6), form point (100, 100) is panel point (95, 94). Moving the panel means
// recalculating the capture test.
class TJournalForm : public TForm {
public:
    explicit TJournalForm(TComponent* owner)
        : TForm(owner)
    {
        SetName("JournalForm");
        SetCaption("Journal");
        SetBounds(10, 20, 300, 200);
        // The form is passed as owner, and nothing here deletes the panel. The parent is set
        // separately below, so a test can take the panel off the form while the pointer stays
        // usable.
        Panel = new TJournalPanel(this);
        Panel->SetName("Panel");
        Panel->SetBounds(5, 6, 70, 80);
        Panel->SetParent(this);
        OnKeyDown = TKeyEvent(this, &TJournalForm::KeyPressed);
        // Connected after SetBounds above, so the constructor's own sizing leaves no resize entry.
        OnResize = TNotifyEvent(this, &TJournalForm::Resized);
    }
    TJournalPanel* Panel = nullptr;

protected:
    // Records the request before passing it on. The inherited handler must still run, because the
    // tests expect the form to be hidden afterwards.
    void WindowCloseRequested() override
    {
        Journal.push_back("close " + Name());
        TForm::WindowCloseRequested();
    }

private:
    // The key is written as its decimal code: 'A' gives "key 65" and VK_ESCAPE "key 27". Only
    // Shift is noted, other modifiers leave no trace, and the key itself is left unchanged.
    void KeyPressed(TObject*, TVirtualKey& key, TShiftState shift)
    {
        Journal.push_back("key " + std::to_string(key) + (HasShift(shift, TShiftFlag::Shift) ? " shift" : ""));
    }
    // Reads the size from the form's own properties, so an entry also shows that the form had
    // taken the new size before its handler ran. The position is not in the entry and needs its
    // own check.
    void Resized(TObject*)
    {
        Journal.push_back("resize " + std::to_string(Width()) + "x" + std::to_string(Height()));
    }
};

class NullBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        Journal.clear();
        // Called for its effect: it connects the backend if none is connected, so the next line
        // has one to return. A test that closed the connection therefore does not spoil the one
        // after it.
        WindowSystem();
        Null = NullWindowSystem();
        // A fatal failure here makes the framework skip the test's body, so the bodies can use
        // Null without checking it.
        ASSERT_NE(Null, nullptr) << "the null backend is not the one connected (GLPANEL_WINDOW_SYSTEM=null selects it)";
    }
    // Borrowed from the connection, and fetched again for each test. It must not be used after
    // CloseWindowSystem.
    TNullWindowSystem* Null = nullptr;
};

// Sets an environment variable for the lifetime of the object.
class TEnvironmentValue {
public:
    TEnvironmentValue(const char* name, const char* value)
        : FName(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // A variable that was not set leaves FOld empty, which differs from one set to an empty
        // string.
        if (const char* old = std::getenv(name))
            FOld = old;
        setenv(name, value, 1);
    }
    // Puts back the old value, or removes the variable if there was none, even when the scope is
    // left by an exception.
    ~TEnvironmentValue()
    {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* FName;
    std::optional<std::string> FOld;
};
}

TEST_F(NullBackend, IsWhatTheEnvironmentSelectsWithNoDisplayAtAll)
{
    EXPECT_EQ(std::getenv("DISPLAY"), nullptr) << "this suite is registered to run without a display";
    EXPECT_EQ(&WindowSystem(), Null);
    EXPECT_EQ(WindowSystem().ScreenPixelsPerInch(), 96);
}

TEST_F(NullBackend, UnknownWindowSystemIsRefusedByName)
{
    // The variable matters only when a connection is made, so the one SetUp opened has to go
    // first. Null dangles from here on, and this test does not touch it again.
    CloseWindowSystem();
    {
        TEnvironmentValue unknown("GLPANEL_WINDOW_SYSTEM", "mir");
        try {
            WindowSystem();
            FAIL() << "an unknown window system was accepted";
        } catch (const EWindowSystemError& error) {
            // A build has Wayland beside X11 where its libraries were found.
            EXPECT_TRUE(std::regex_match(error.Message(),
                std::regex(R"(Unknown window system 'mir' in GLPANEL_WINDOW_SYSTEM \(this build has x11, (wayland, )?null\))")))
                << error.Message();
        }
        // A refused name must leave nothing half connected, or the next call would not choose a
        // backend afresh.
        EXPECT_FALSE(WindowSystemConnected());
    }
    // The inner block has ended, so the variable has its earlier value again and this call
    // connects anew. The result is examined directly because Null belongs to the closed
    // connection.
    EXPECT_NE(dynamic_cast<TNullWindowSystem*>(&WindowSystem()), nullptr) << "the null backend once the name is right";
}

TEST_F(NullBackend, ApplicationTitleIsTheProgramsWholeName)
{
    // Longer than the kernel's 15-character command name.
    Application->SetTitle("");
    Application->Initialize();
    // The name has 20 characters; cut to 15 it would read "NullWindowSyste".
    EXPECT_EQ(Application->Title(), "NullWindowSystemTest");
}

TEST_F(NullBackend, DemoFormIsARecordOfItsLayout)
{
    TForm::SetApplicationIcon(TIconImage { 2, 1, { 0xFF000000u, 0xFFFFFFFFu } });
    TForm1 form(nullptr);
    form.Show();
    const TNullWindow* window = Null->Record(form.Handle());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->TopLevel());
    EXPECT_TRUE(window->Visible);
    EXPECT_EQ(window->Title, "Form1");
    EXPECT_EQ(window->Width, form.Width());
    EXPECT_EQ(window->Height, form.Height());
    EXPECT_EQ(window->Icon.Width, 2);
    // Comparing the whole list also shows that the panel is not counted as top-level and that no
    // earlier test left a window behind.
    EXPECT_EQ(Null->TopLevelWindows(), std::vector<HWND> { form.Handle() });

    const TNullWindow* panel = Null->Record(form.OpenGlPanel1->Handle());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent, form.Handle());
    EXPECT_TRUE(panel->Visible);
    EXPECT_EQ(panel->Cursor, crNone);
    EXPECT_EQ((std::vector<int> { panel->Left, panel->Top, panel->Width, panel->Height }),
        (std::vector<int> { 116, 52, 185, 201 }));
    EXPECT_EQ(WindowSystem().WindowClientRect(form.Handle()).Width(), form.Width()) << "no frame without a window manager";
    // The icon is set on the class, not on this form, so it is cleared for the tests that follow.
    TForm::SetApplicationIcon(TIconImage {});
}

// A backend without a system to ask gives the light theme's system colours;
// the window a control makes has the colour its backend gives.
TEST_F(NullBackend, SystemColoursAreTheLightThemesAndReachTheWindows)
{
    // The expected values have red in the high byte: clRed is 0xFF0000 and clNavy is 0x000080.
    const struct {
        TColor Color;
        TRgb Rgb;
    } cases[] = {
        { clBtnFace, 0xF0F0F0 }, { clWindow, 0xFFFFFF }, { clWindowText, 0x000000 }, { clBtnShadow, 0xA0A0A0 },
        { clActiveCaption, 0x99B4D1 }, { cl3DLight, 0xE3E3E3 }, { SystemColor(3), 0x000000 }, { clRed, 0xFF0000 },
        { clNavy, 0x000080 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToRgb(c.Color), c.Rgb) << std::hex << c.Color;
        TPanel panel(nullptr);
        panel.SetColor(c.Color);
        TForm form(nullptr);
        panel.SetParent(&form);
        form.Show();
        const TNullWindow* window = Null->Record(panel.Handle());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Background, c.Rgb) << std::hex << c.Color;
        // The form was declared after the panel and so is destroyed first. Taking the panel off it
        // beforehand keeps the form's destruction away from a child that outlives it.
        panel.SetParent(nullptr);
    }
}

TEST_F(NullBackend, PostedEventsReachTheirControlsInOrder)
{
    TJournalForm form(nullptr);
    form.Show();
    Application->ProcessMessages(); // the paints of its showing
    Journal.clear();
    Null->PostPaint(form.Panel->Handle());
    Null->PostKeyDown(form.Handle(), 'A', static_cast<TShiftState>(TShiftFlag::Shift));
    Null->PostConfigured(form.Handle(), 40, 50, 320, 240);
    Null->PostKeyDown(form.Handle(), VK_ESCAPE);
    EXPECT_TRUE(Journal.empty()) << "nothing is heard before the loop dispatches";
    Application->ProcessMessages();
    // Paint, key and configure events share one queue and come out in posting order, with the
    // paint not held back behind the input.
    EXPECT_EQ(Journal, (std::vector<std::string> { "paint Panel", "key 65 shift", "resize 320x240", "key 27" }));
    EXPECT_EQ((std::vector<int> { form.Left(), form.Top() }), (std::vector<int> { 40, 50 }));

    Null->PostCloseRequest(form.Handle());
    Application->ProcessMessages();
    EXPECT_FALSE(form.Visible()) << "closing a form that is not the main form hides it";
    // The handle still has a record: closing hid the window and did not destroy it.
    EXPECT_FALSE(Null->Record(form.Handle())->Visible);
}

TEST_F(NullBackend, CaptureTakesThePointerInputAimedElsewhereUntilReleased)
{
    TJournalForm form(nullptr);
    form.Show();
    Application->ProcessMessages(); // the paints of its showing
    Journal.clear();
    HWND panel = form.Panel->Handle();
    Null->PostMouseDown(panel, TMouseButton::mbLeft, static_cast<TShiftState>(TShiftFlag::Left), 10, 10);
    Application->ProcessMessages();
    EXPECT_EQ(WindowSystem().GetCapture(), panel) << "a press captures the pointer for its control";

    // The panel sits at (5, 6) on the form: input aimed at the form reaches
    // the panel in the panel's coordinates, outside it too.
    Null->PostMouseMove(form.Handle(), static_cast<TShiftState>(TShiftFlag::Left), 5, 6);
    Null->PostMouseMove(form.Handle(), static_cast<TShiftState>(TShiftFlag::Left), 0, 0);
    Null->PostMouseUp(form.Handle(), TMouseButton::mbLeft, 0, 100, 100);
    // Posted after the release, so it goes to the form itself, which journals no mouse input. A
    // fifth entry would mean the capture had outlasted the button.
    Null->PostMouseMove(form.Handle(), 0, 1, 1);
    Application->ProcessMessages();
    EXPECT_EQ(Journal, (std::vector<std::string> { "down 10,10", "move 0,0", "move -5,-6", "up 95,94" }));
    EXPECT_EQ(WindowSystem().GetCapture(), nullptr) << "the release let the capture go";

    Null->PostMouseDown(panel, TMouseButton::mbLeft, static_cast<TShiftState>(TShiftFlag::Left), 1, 1);
    Application->ProcessMessages();
    // Losing its parent destroys the panel's window while the button is still down, so no release
    // event is there to end the capture.
    form.Panel->SetParent(nullptr);
    EXPECT_EQ(WindowSystem().GetCapture(), nullptr) << "a capture goes with its window";
}

TEST_F(NullBackend, InvalidatingAShownWindowQueuesOnePaintAndDrawsNothing)
{
    TJournalForm form(nullptr);
    form.Panel->Invalidate();
    // Called for its effect: asking for the handle makes the windows without showing them, so the
    // record checked next exists while still hidden.
    form.Handle();
    EXPECT_EQ(Null->Record(form.Panel->Handle())->PaintsAsked, 0) << "a hidden window has nothing to paint";
    EXPECT_FALSE(WindowSystem().EventsPending());
    form.Show();
    Journal.clear();
    Application->ProcessMessages();
    EXPECT_EQ(Journal, std::vector<std::string> { "paint Panel" }) << "a window that appears is painted";
    Journal.clear();
    form.Panel->Invalidate();
    form.Panel->Invalidate();
    // Two requests are counted, yet only one paint is journaled below, because the counter rises
    // with each request and not with each paint.
    EXPECT_EQ(Null->Record(form.Panel->Handle())->PaintsAsked, 2);
    EXPECT_TRUE(Journal.empty()) << "the paint comes from the queue";
    Application->ProcessMessages();
    EXPECT_EQ(Journal, std::vector<std::string> { "paint Panel" }) << "invalidates waiting together are one paint";
}

TEST_F(NullBackend, ChangingWhatAShownPanelShowsAsksForOnePaint)
{
    // The backend's background colour alone repaints nothing: the control asks.
    struct TCase {
        const char* What;
        std::function<void(TPanel&)> Change;
        int PaintsAsked;
    };
    const TCase cases[] = {
        { "another colour", [](TPanel& panel) { panel.SetColor(clNavy); }, 1 },
        { "the same colour", [](TPanel& panel) { panel.SetColor(panel.Color()); }, 0 },
        { "another caption", [](TPanel& panel) { panel.SetCaption("Other"); }, 1 },
        { "the same caption", [](TPanel& panel) { panel.SetCaption(panel.Caption()); }, 0 },
        { "another font colour", [](TPanel& panel) { panel.Font().SetColor(clRed); }, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TJournalForm form(nullptr);
        form.Show();
        const TNullWindow* panel = Null->Record(form.Panel->Handle());
        ASSERT_NE(panel, nullptr);
        // Showing the form may ask for paints of its own, so only the difference counts. No
        // dispatch is needed, as the counter moves at the request.
        const int before = panel->PaintsAsked;
        c.Change(*form.Panel);
        EXPECT_EQ(panel->PaintsAsked - before, c.PaintsAsked);
    }
}

TEST_F(NullBackend, CloseRequestsAndWindowManagerMovesReachTopLevelWindowsOnly)
{
    TJournalForm form(nullptr);
    form.Show();
    HWND panel = form.Panel->Handle();
    // The paints of showing come first; only what the posts cause is recorded.
    Application->ProcessMessages();
    Journal.clear();
    Null->PostCloseRequest(panel);
    Null->PostConfigured(panel, 40, 50, 20, 30);
    Application->ProcessMessages();
    EXPECT_EQ(Journal, std::vector<std::string> {});
    EXPECT_TRUE(form.Visible());
    const TNullWindow* record = Null->Record(panel);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((std::vector<int> { record->Left, record->Top, record->Width, record->Height }),
        (std::vector<int> { 5, 6, 70, 80 }));
    // Checked beside the backend's record, since the control keeps bounds of its own and either
    // could have changed alone.
    EXPECT_EQ((std::vector<int> { form.Panel->Left(), form.Panel->Top(), form.Panel->Width(), form.Panel->Height() }),
        (std::vector<int> { 5, 6, 70, 80 }));

    Null->PostCloseRequest(form.Handle());
    Application->ProcessMessages();
    EXPECT_EQ(Journal, std::vector<std::string> { "close JournalForm" });
    EXPECT_FALSE(form.Visible());
}

TEST_F(NullBackend, EventsForADestroyedWindowAreDropped)
{
    auto form = std::make_unique<TJournalForm>(nullptr);
    form->Show();
    // Both handles are saved as plain values, because the form and panel can no longer be asked
    // once the form is reset.
    HWND formWindow = form->Handle();
    HWND panelWindow = form->Panel->Handle();
    Null->PostPaint(panelWindow);
    Null->PostKeyDown(formWindow, 'A');
    form.reset();
    EXPECT_EQ(Null->Record(formWindow), nullptr);
    EXPECT_EQ(Null->Record(panelWindow), nullptr) << "a child goes with its parent";
    // Cleared after the destruction, so that anything found later can only have come from the
    // queued events.
    Journal.clear();
    Application->ProcessMessages();
    EXPECT_TRUE(Journal.empty());
    EXPECT_FALSE(WindowSystem().EventsPending());
}

TEST_F(NullBackend, WindowWithAParentItDoesNotKnowIsRefused)
{
    HWND stale = nullptr;
    {
        TJournalForm gone(nullptr);
        stale = gone.Handle();
    }
    TPanel hosted(nullptr);
    hosted.SetName("Hosted");
    // Storing the handle makes no window yet. Creation waits until Handle is called, which is why
    // only that call stands inside the try.
    hosted.SetParentWindow(stale);
    try {
        hosted.Handle();
        FAIL() << "a window was made under a parent that no longer exists";
    } catch (const EWindowSystemError& error) {
        EXPECT_EQ(error.Message(), "Cannot create a window for control 'Hosted'");
    }
}

TEST_F(NullBackend, WaitEndsOnAWakeFromAnotherThreadOrAtItsLimit)
{
    using Clock = std::chrono::steady_clock;
    TWindowSystem& ws = WindowSystem();
    EXPECT_FALSE(ws.WaitForEvents(0));

    auto start = Clock::now();
    EXPECT_FALSE(ws.WaitForEvents(30));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30)) << "a wait with nothing to end it lasts its limit";

    start = Clock::now();
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ws.Wake();
    });
    // The limit is twice the 10 seconds allowed below, so a slow machine still passes while a lost
    // wake, which would last the full 20 seconds, fails. The result is ignored, as only the time
    // matters here.
    ws.WaitForEvents(20000);
    waker.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "the wake did not end the wait";

    ws.Wake();
    start = Clock::now();
    ws.WaitForEvents(20000);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "a wake before the wait did not end it";

    TJournalForm form(nullptr);
    Null->PostPaint(form.Handle());
    EXPECT_TRUE(ws.WaitForEvents(20000)) << "a posted event is waiting";
    // Empties the queue while the form still exists.
    Application->ProcessMessages();
}

TEST_F(NullBackend, ShownExceptionIsKeptAsAMessage)
{
    // The backend keeps messages across tests while it stays connected, so the check is for one
    // more than before and not for exactly one.
    std::size_t before = Null->MessagesShown().size();
    Application->SetTitle("Null");
    testing::internal::CaptureStderr();
    Application->ShowException(Exception("Something went wrong"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Null: Something went wrong\n");
    ASSERT_EQ(Null->MessagesShown().size(), before + 1);
    EXPECT_EQ(Null->MessagesShown().back().Title, "Null");
    EXPECT_EQ(Null->MessagesShown().back().Text, "Something went wrong");
}

TEST_F(NullBackend, TextIsMeasuredInAFixedPitchFace)
{
    TFontRequest request;
    request.Name = "MS Sans Serif";
    request.PixelHeight = 11;
    TBackendFont* font = WindowSystem().OpenFont(request);
    EXPECT_EQ(WindowSystem().OpenFont(request), font) << "the same request gives the same font";
    const struct {
        const char* Text;
        int Width;
    } cases[] = { { "", 0 }, { "OK", 12 }, { "OpenGlPanel1", 72 }, { "\xC3\xA9t\xC3\xA9", 18 } };
    for (const auto& c : cases) {
        TTextMetrics metrics = WindowSystem().MeasureText(font, c.Text);
        EXPECT_EQ(metrics.Width, c.Width) << c.Text;
        EXPECT_EQ(metrics.Height(), 11) << c.Text;
        EXPECT_EQ(metrics.Descent, 2) << c.Text;
    }
    EXPECT_EQ(WindowSystem().MeasureText(nullptr, "OK").Width, 0);
}

TEST_F(NullBackend, GlDrawsOffScreenInASurfaceThatFollowsTheWindow)
{
    PIXELFORMATDESCRIPTOR request = PixelFormatRequest(PanelPixelFormatFlags, 32);
    EXPECT_EQ(ChoosePixelFormat(nullptr, &request), 0);
    EXPECT_EQ(wglCreateContext(nullptr), nullptr);
    EXPECT_NE(wglMakeCurrent(nullptr, nullptr), 0) << "releasing no context is no failure";

    TJournalForm form(nullptr);
    HDC dc = GetDC(form.Handle());
    ASSERT_NE(dc, nullptr);
    int format = ChoosePixelFormat(dc, &request);
    ASSERT_GT(format, 0) << "no EGL that renders without a display?";
    PIXELFORMATDESCRIPTOR chosen {};
    ASSERT_GT(DescribePixelFormat(dc, format, sizeof chosen, &chosen), 0);
    EXPECT_EQ(chosen.cColorBits, 24);
    EXPECT_GT(chosen.cDepthBits, 0) << "a request without depth bits still gets a depth buffer";
    // The format has to be set before wglCreateContext, which makes a context for the format the
    // device context already has.
    ASSERT_NE(SetPixelFormat(dc, format, &request), 0);
    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    ASSERT_NE(wglMakeCurrent(dc, rc), 0);
    EXPECT_EQ(wglGetCurrentContext(), rc);

    // Each size cleared to its own colour and read back whole: a surface
    // that had not grown would leave the far corner unread.
    const struct {
        int Width;
        int Height;
        GLubyte Red;
    } sizes[] = { { 40, 30, 200 }, { 90, 70, 100 }, { 20, 10, 50 }, { 64, 48, 250 } };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        WindowSystem().SetWindowBounds(form.Handle(), 0, 0, size.Width, size.Height);
        glViewport(0, 0, size.Width, size.Height);
        glClearColor(size.Red / 255.0f, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_NE(SwapBuffers(dc), 0);
        // The filler stands wherever glReadPixels writes nothing. Its 0xAB in green and blue
        // cannot match the zeros tested below, so unread pixels are not counted as cleared.
        std::vector<GLubyte> rgba(static_cast<std::size_t>(size.Width) * size.Height * 4, 0xAB);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.Width, size.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int cleared = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            cleared += rgba[i] == size.Red && rgba[i + 1] == 0 && rgba[i + 2] == 0;
        // Every pixel must match, for example 40 x 30 = 1200 in the first round. Alpha is left out
        // of the comparison.
        EXPECT_EQ(cleared, size.Width * size.Height);
    }

    WindowSystem().DestroyWindow(form.Handle());
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "the window's context goes with its surface";
    EXPECT_EQ(SwapBuffers(dc), 0) << "a destroyed window's device context presents nothing";
    // The context and the device context outlive the window as handles, so both still have to be
    // given back, and both calls must succeed.
    EXPECT_NE(wglDeleteContext(rc), 0);
    EXPECT_NE(ReleaseDC(nullptr, dc), 0);
}
