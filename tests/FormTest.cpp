// Forms on the real server: the demo form's window, geometry in both
// directions, keys, fonts, the Xft.dpi scaling, and the connection's error
// handling, window replacement and windows made in a GL visual at once.
#include "FuzzCorpus.h"
#include "LayoutTestForm.h"
#include "LoopSupport.h"
#include "ShownForm.h"
#include "XInspect.h"
#include "XvfbServer.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "LayoutReader.h"
#include "Messages.h"
#include "Unit1.h"
#include "GlxSurface.h"
#include "OpenGlPanel.h"
#include "X11Internal.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Read-back pixels are only defined where no other window covers ours, and
// tests running in parallel on a shared server put theirs anywhere.
const auto* const PrivateServer = ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

// An assertion that fails in SetUp keeps the test body from running, so without a display these
// tests fail once here instead of at each window they touch.
class Forms : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DisplayAvailable()); }
};

// Form owns the window tree; Panel is a plain pointer to a component made with that form as its
// owner, so it may be used only while Form lives.
struct TFormWithPanel {
    std::unique_ptr<TForm> Form;
    TPanel* Panel = nullptr;
};

// A 300 by 200 form at (30, 40) holding a panel at (10, 10), not shown yet.
TFormWithPanel FormWithPanel(int panelWidth, int panelHeight)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(30, 40, 300, 200);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, panelWidth, panelHeight);
    return TFormWithPanel { std::move(form), panel };
}

// Reads a property of whatever type it has, from its start and up to 65536 units of four bytes. A
// property that does not exist gives an empty string and the type None, so a caller can tell it
// from an empty text by asking for the type.
std::string StringProperty(Window window, const char* name, Atom* typeOut = nullptr)
{
    Display* display = InspectionDisplay();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 16, False, AnyPropertyType, &type,
            &format, &count, &remaining, &data)
            == Success
        && data) {
        // The count is in items, not bytes. Text has 8-bit items, so "Form1" comes with count 5
        // and format 8 and gives 5 * 1 = 5 bytes.
        value.assign(reinterpret_cast<char*>(data), count * static_cast<unsigned long>(format / 8));
        // Xlib allocated the buffer, so it is given back with XFree once the value has been
        // copied.
        XFree(data);
    }
    if (typeOut)
        *typeOut = type;
    return value;
}
}

TEST_F(Forms, DemoFormShowsOneWindowWithItsStoredGeometry)
{
    auto form = std::make_unique<TForm1>(nullptr);
    ASSERT_NE(form->OpenGlPanel1, nullptr);
    ASSERT_TRUE(ShowUntilViewable(*form));
    Window window = XWindowOf(form->Handle());

    // These four numbers are the geometry stored in the demo's layout at 96 dpi. The scaling test
    // further down multiplies the same numbers, so a change to the layout has to be made in both
    // places.
    TScreenGeometry g = WindowScreenGeometry(window);
    EXPECT_EQ(g.Left, 192);
    EXPECT_EQ(g.Top, 107);
    EXPECT_EQ(g.Width, 870);
    EXPECT_EQ(g.Height, 640);
    EXPECT_EQ(WindowTitle(window), "Form1");
    Atom type = 0;
    EXPECT_EQ(StringProperty(window, "_NET_WM_NAME", &type), "Form1");
    EXPECT_EQ(type, XInternAtom(InspectionDisplay(), "UTF8_STRING", False));
    // Searching the whole server by title also finds a window that the form made and then lost
    // track of, which a look at its own handle would not show.
    EXPECT_EQ(FindTopLevelWindows("Form1").size(), 1u);

    Atom* protocols = nullptr;
    int protocolCount = 0;
    ASSERT_TRUE(XGetWMProtocols(InspectionDisplay(), window, &protocols, &protocolCount));
    // The atoms are copied out before Xlib's array is freed, and the search below runs on the
    // copy.
    std::vector<Atom> list(protocols, protocols + protocolCount);
    XFree(protocols);
    // A window manager sends a close request just to windows that list this protocol. One that
    // does not list it may have its connection cut instead, so the program would get no chance to
    // close its form.
    EXPECT_NE(std::find(list.begin(), list.end(), XInternAtom(InspectionDisplay(), "WM_DELETE_WINDOW", False)), list.end());
    XSizeHints hints {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(InspectionDisplay(), window, &hints, &supplied));
    // The two flags mark place and size as chosen by the user, which window managers respect more
    // readily than a program's wish; without them the stored place could be overruled.
    EXPECT_TRUE(hints.flags & USPosition);
    EXPECT_TRUE(hints.flags & USSize);

    Window panel = XWindowOf(form->OpenGlPanel1->Handle());
    TScreenGeometry p = WindowScreenGeometry(panel);
    // Both places are on the screen, so the difference is the panel's place in the form: the panel
    // stands at 308, 159 and the form at 192, 107, which leaves 116 and 52.
    EXPECT_EQ(p.Left - g.Left, 116);
    EXPECT_EQ(p.Top - g.Top, 52);
    EXPECT_EQ(p.Width, 185);
    EXPECT_EQ(p.Height, 201);
    EXPECT_TRUE(p.Viewable);
    TRect client = form->ClientRect();
    EXPECT_EQ(client.Width(), 870) << "no window manager: the client area is the whole window";
    EXPECT_EQ(client.Height(), 640);
}

TEST_F(Forms, IconIsPublishedAsNetWmIcon)
{
    TIconImage icon;
    icon.Width = 2;
    icon.Height = 2;
    // Four pixels for a 2 by 2 image, each with alpha in the top byte. They differ in alpha and
    // colour, and one is wholly zero, so a pixel that is dropped, reordered or stripped of its
    // alpha shows up.
    icon.Pixels = { 0xFF112233u, 0x80445566u, 0x00000000u, 0xFFFFFFFFu };
    auto form = std::make_unique<TForm>(nullptr);
    WindowSystem().SetWindowIcon(form->Handle(), icon);
    // The icon is set on the widget layer's connection and read on another one. X keeps no order
    // between the requests of two connections, so the first must be through before the second
    // asks.
    SyncWidgetLayer();
    Display* display = InspectionDisplay();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, XWindowOf(form->Handle()), XInternAtom(display, "_NET_WM_ICON", False), 0, 64,
                  False, XA_CARDINAL, &type, &format, &count, &remaining, &data),
        Success);
    ASSERT_NE(data, nullptr);
    // Xlib hands over 32-bit items as an array of long, whatever the size of long. Where long has
    // 64 bits, 0xFF112233 arrives with its sign extended as 0xFFFFFFFFFF112233, and the mask below
    // brings it back to the 32 bits that were sent.
    const long* values = reinterpret_cast<const long*>(data);
    std::vector<unsigned long> got;
    for (unsigned long i = 0; i < count; ++i)
        got.push_back(static_cast<unsigned long>(values[i]) & 0xFFFFFFFFul);
    XFree(data);
    EXPECT_EQ(format, 32);
    // Width and height come first, then the pixels: 2 + 2 * 2 = 6 values.
    EXPECT_EQ(got, (std::vector<unsigned long> { 2, 2, 0xFF112233u, 0x80445566u, 0, 0xFFFFFFFFu }));
}

// A host that sets up a child window before its form is shown (a GL panel
// made ready in OnShow) asks for the child's handle first; making the
// parent's window then makes the children's, and the child must not make
// a second window of its own.
TEST_F(Forms, ChildHandleAskedForBeforeItsFormsMakesOneWindow)
{
    auto [form, panel] = FormWithPanel(100, 80);
    // Kept to compare after the show: the form must fill in this same record, and the list of its
    // children must then hold this one window and no second.
    HWND handle = panel->Handle();
    ASSERT_TRUE(ShowUntilViewable(*form));
    EXPECT_EQ(panel->Handle(), handle);
    EXPECT_EQ(ChildWindows(XWindowOf(form->Handle())), std::vector<Window> { XWindowOf(handle) });
}

// What a host does to its controls after their handles exist but before the
// form is shown holds once it is: place, colour, cursor, visibility, and a
// control deleted in between leaves no window behind.
TEST_F(Forms, ControlsChangedBeforeTheFormIsShownAppearAsLastSet)
{
    // Changes to a control whose window is not made yet must not turn into requests the server
    // refuses. Such errors do not stop the program, so the count is compared at the end.
    unsigned long errorsBefore = X11UntrappedErrorCount();
    auto [form, panel] = FormWithPanel(100, 80);
    // Called for its effect: from here the panel has a handle, so the setters below work on a
    // control that has one while its form is still not shown.
    panel->Handle();
    panel->SetBounds(20, 30, 120, 90);
    panel->SetColor(clMaroon);
    panel->SetCursor(crNone);
    auto* hidden = new TPanel(form.get());
    hidden->SetParent(form.get());
    hidden->SetBounds(150, 30, 50, 50);
    hidden->Handle();
    hidden->SetVisible(false);
    auto* gone = new TPanel(form.get());
    gone->SetParent(form.get());
    gone->Handle();
    // Deleted while it has a handle and the form is not shown. The list of children checked below
    // has two entries, so the show must not make a window for this one.
    delete gone;
    ASSERT_TRUE(ShowUntilViewable(*form));
    ASSERT_TRUE(WaitUntilViewable(*panel));

    Window formWindow = XWindowOf(form->Handle());
    Window panelWindow = XWindowOf(panel->Handle());
    // The hidden panel has a window too, which is just not mapped. The list runs from the bottom
    // of the stack to the top, and that must match the order in which the controls were made.
    EXPECT_EQ(ChildWindows(formWindow), (std::vector<Window> { panelWindow, XWindowOf(hidden->Handle()) }));
    TScreenGeometry f = WindowScreenGeometry(formWindow);
    TScreenGeometry p = WindowScreenGeometry(panelWindow);
    EXPECT_EQ((std::vector<int> { p.Left - f.Left, p.Top - f.Top, p.Width, p.Height }),
        (std::vector<int> { 20, 30, 120, 90 }));
    EXPECT_FALSE(WindowScreenGeometry(XWindowOf(hidden->Handle())).Viewable);
    // One pixel in the middle of the 120 by 90 panel, away from its edges. It is read as red,
    // green, blue, so maroon is 0x800000. Painting happens in the loop, hence the wait.
    EXPECT_TRUE(RunLoopUntil([&] { return ReadWindowPixels(panelWindow, TRect { 60, 45, 61, 46 }).At(0, 0) == 0x800000u; },
        3000))
        << "the panel paints in the colour set before the form was shown";
    WarpPointerInto(panelWindow, 60, 45);
    EXPECT_FALSE(PointerVisible()) << "the cursor set before the form was shown";
    // The point 5, 5 lies outside the form at 30, 40, so the pointer leaves the panel and its
    // invisible cursor.
    WarpPointer(5, 5);
    EXPECT_EQ(X11UntrappedErrorCount(), errorsBefore);
}

TEST_F(Forms, GeometrySetByTheProgramAndByTheServerAgree)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(30, 40, 300, 200);
    ASSERT_TRUE(ShowUntilViewable(*form));
    Window window = XWindowOf(form->Handle());

    form->SetBounds(50, 60, 320, 240);
    TScreenGeometry g = WindowScreenGeometry(window);
    EXPECT_EQ((std::vector<int> { g.Left, g.Top, g.Width, g.Height }), (std::vector<int> { 50, 60, 320, 240 }));

    // What a window manager or the user does from outside reaches the form.
    XMoveResizeWindow(InspectionDisplay(), window, 70, 80, 410, 330);
    XSync(InspectionDisplay(), False);
    // The form learns of the change from the server's notice, which it handles in the loop. Place
    // and size were sent as one request and come in one notice, so once the size is right the
    // place can be read without another wait.
    EXPECT_TRUE(RunLoopUntil([&] { return form->Width() == 410 && form->Height() == 330; }, 3000));
    EXPECT_EQ(form->Left(), 70);
    EXPECT_EQ(form->Top(), 80);
    EXPECT_EQ(form->ClientRect().Width(), 410);
}

TEST_F(Forms, WindowManagerFrameComesOffTheClientNotTheOuterSize)
{
    // What a window manager announces once it has framed the window (left,
    // right, top, bottom), or what any other program may set instead.
    struct TCase {
        const char* Name;
        std::vector<long> Extents;
        int ClientWidth;
        int ClientHeight;
    };
    // The sides come off the outer 300 by 200: 300 - 4 - 6 = 290 wide and 200 - 24 - 2 = 174 high.
    // The wide frame leaves 300 - 200 = 100 and 200 - 100 = 100. One side out of range, or a
    // missing one, makes the whole announcement count as no frame, so the good sides beside it are
    // not used either.
    const TCase cases[] = {
        { "a window manager's frame", { 4, 6, 24, 2 }, 290, 174 },
        { "no frame", { 0, 0, 0, 0 }, 300, 200 },
        { "a wide frame", { 100, 100, 50, 50 }, 100, 100 },
        { "a side past 31 bits", { 2147483648L, 0, 0, 0 }, 300, 200 },
        { "every side at the 32-bit end", { 4294967295L, 4294967295L, 4294967295L, 4294967295L }, 300, 200 },
        { "a side past the largest X window", { 0, 0, 32768, 0 }, 300, 200 },
        { "too few sides", { 4, 6, 24 }, 300, 200 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case, so a frame taken over from one case cannot make the next one
        // pass.
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(30, 40, 300, 200);
        ASSERT_TRUE(ShowUntilViewable(*form));
        Window window = XWindowOf(form->Handle());

        // With format 32 Xlib reads an array of long and takes the length in items, not bytes. The
        // low 32 bits of each are sent, so 4294967295 goes out with all bits set.
        XChangeProperty(InspectionDisplay(), window, XInternAtom(InspectionDisplay(), "_NET_FRAME_EXTENTS", False),
            XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(c.Extents.data()),
            static_cast<int>(c.Extents.size()));
        XSync(InspectionDisplay(), False);
        // The server has sent the change before it answers this round trip.
        XSync(X11Display(), False);
        Application->ProcessMessages();

        EXPECT_EQ(WindowScreenGeometry(window).Width, c.ClientWidth);
        EXPECT_EQ(WindowScreenGeometry(window).Height, c.ClientHeight);
        // The outer size stays as the program set it; the frame is taken from the client area
        // alone.
        EXPECT_EQ(form->Width(), 300);
        EXPECT_EQ(form->Height(), 200);
        TRect client = form->ClientRect();
        EXPECT_EQ(client.Width(), c.ClientWidth);
        EXPECT_EQ(client.Height(), c.ClientHeight);
    }
}

TEST_F(Forms, WindowManagersSyntheticConfigureGivesTheClientsPlaceOnTheRoot)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(30, 40, 300, 200);
    ASSERT_TRUE(ShowUntilViewable(*form));
    Window window = XWindowOf(form->Handle());
    Display* display = InspectionDisplay();
    // A frame of 4 on the left, 6 on the right, 24 on top and 2 below.
    const long extents[] = { 4, 6, 24, 2 };
    XChangeProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(extents), 4);
    XSync(display, False);
    XSync(X11Display(), False);
    Application->ProcessMessages();
    // The client area gave way to the frame; the server's notice of that is
    // handled before the window manager's, as it would be.
    SyncWidgetLayer();
    Application->ProcessMessages();
    // The frame has to be in effect before the notice below is sent, since the expected place is
    // worked out by taking its sides off.
    ASSERT_EQ(WindowScreenGeometry(window).Width, 290);

    // What a window manager sends when it has moved the frame: the client
    // area's place on the root window and its size, whatever the real
    // notices said relative to the frame.
    XEvent notice {};
    notice.xconfigure.type = ConfigureNotify;
    notice.xconfigure.display = display;
    notice.xconfigure.event = window;
    notice.xconfigure.window = window;
    notice.xconfigure.x = 104;
    notice.xconfigure.y = 224;
    notice.xconfigure.width = 290;
    notice.xconfigure.height = 174;
    // An event sent this way reaches the form marked as coming from a client. That mark sets it
    // apart from the server's own notice, whose place is relative to the parent window, here the
    // frame.
    XSendEvent(display, window, False, StructureNotifyMask, &notice);
    XSync(display, False);
    // The server has sent it before it answers this round trip.
    XSync(X11Display(), False);
    Application->ProcessMessages();

    // From client to frame: 104 - 4 = 100, 224 - 24 = 200, 290 + 4 + 6 = 300 and 174 + 24 + 2 =
    // 200. Taking the notice's numbers as they are would move and shrink the form by the frame
    // each time.
    EXPECT_EQ((std::vector<int> { form->Left(), form->Top(), form->Width(), form->Height() }),
        (std::vector<int> { 100, 200, 300, 200 }))
        << "the frame's outer place and size";
    EXPECT_EQ(form->ClientRect().Width(), 290);
    EXPECT_EQ(form->ClientRect().Height(), 174);
}

TEST_F(Forms, GeometryPastWhatXCarriesIsBoundedOnTheServer)
{
    // X positions are 16-bit signed, sizes 1 to 32767: what the layout asks
    // for arrives held to that, never wrapped.
    auto position = [](int v) { return std::clamp(v, -32768, 32767); };
    // X refuses a window with no width or height, so zero and less become 1. For places the danger
    // is wrapping: 40000 cut to 16 signed bits would be -25536, on the other side of the screen,
    // where the clamp gives 32767.
    auto size = [](int v) { return std::clamp(v, 1, 32767); };
    for (const char* input : { "overflow-align-top.dfm", "overflow-align-sides.dfm", "overflow-form-range.dfm" }) {
        SCOPED_TRACE(input);
        auto form = std::make_unique<TLayoutTestForm>(nullptr);
        ReadLayout(*form, CorpusInput(input));
        ASSERT_TRUE(ShowUntilViewable(*form));
        Window window = XWindowOf(form->Handle());

        TScreenGeometry g = WindowScreenGeometry(window);
        EXPECT_EQ((std::vector<int> { g.Left, g.Top, g.Width, g.Height }),
            (std::vector<int> { position(form->Left()), position(form->Top()), size(form->ClientRect().Width()),
                size(form->ClientRect().Height()) }));
        for (TControl* control : form->Controls()) {
            SCOPED_TRACE(control->Name());
            // The check reads each control's own window, so every control in these layouts has to
            // be one that has a window.
            auto* windowed = dynamic_cast<TWinControl*>(control);
            ASSERT_NE(windowed, nullptr);
            Window child = XWindowOf(windowed->Handle());
            Window root = 0;
            int x = 0, y = 0;
            unsigned width = 0, height = 0, border = 0, depth = 0;
            // XGetGeometry gives the place relative to the parent window, which is what the
            // control's Left and Top mean, so the form's own place does not come into it.
            ASSERT_TRUE(XGetGeometry(InspectionDisplay(), child, &root, &x, &y, &width, &height, &border, &depth));
            EXPECT_EQ((std::vector<int> { x, y, static_cast<int>(width), static_cast<int>(height) }),
                (std::vector<int> { position(control->Left()), position(control->Top()), size(control->Width()),
                    size(control->Height()) }));
        }
        // Painting a face that large draws only what lies inside the windows.
        form->Invalidate();
        for (TControl* control : form->Controls())
            control->Invalidate();
        RunLoopFor(100);
    }
}

TEST_F(Forms, FormWhoseWindowAnotherClientDestroysIsClosedAndCanBeShownAgain)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(30, 40, 300, 200);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    ASSERT_TRUE(ShowUntilViewable(*form));
    Window window = XWindowOf(form->Handle());
    ASSERT_TRUE(panel->HandleAllocated());

    XDestroyWindow(InspectionDisplay(), window);
    XSync(InspectionDisplay(), False);
    // Another client destroyed the window, so the form can hear of it only through an event, which
    // the loop has to deliver. Until then it still holds the handle.
    ASSERT_TRUE(RunLoopUntil([&] { return !form->HandleAllocated(); }, 3000))
        << "the form never heard that its window was destroyed";

    // Not the application's main form: closed means hidden.
    EXPECT_FALSE(form->Visible());
    // X destroys a window's children along with it. The panel must drop its handle too, or it
    // would go on using an id that no longer names a window.
    EXPECT_FALSE(panel->HandleAllocated()) << "the panel's window went with the form's";
    EXPECT_FALSE(Application->Terminated());
    ASSERT_TRUE(ShowUntilViewable(*form));
    Window again = XWindowOf(form->Handle());
    // A different id shows that Show made a new window, and the one child below shows that the
    // panel got its window back with it.
    EXPECT_NE(again, window);
    EXPECT_EQ(ChildWindows(again).size(), 1u);
}

namespace {
// Down adds to both lists at each press, so the same index in both belongs to the same press as
// long as neither is cleared. The key comes by reference, so a handler could change it; this one
// just copies it.
class TKeyLog : public TObject {
public:
    void Down(TObject*, std::uint16_t& key, TShiftState shift)
    {
        Keys.push_back(key);
        Shifts.push_back(shift);
    }
    std::vector<std::uint16_t> Keys;
    std::vector<TShiftState> Shifts;
};
}

TEST_F(Forms, KeysArriveAsVirtualKeysWithTheirShiftState)
{
    auto [form, panel] = FormWithPanel(100, 100);
    TKeyLog log;
    form->OnKeyDown = TKeyEvent(&log, &TKeyLog::Down);
    ASSERT_TRUE(ShowUntilViewable(*form));

    // A virtual key names the key, not the character typed: the symbol for a small a gives 'A'
    // with no shift state, and Shift is reported apart. Function keys are numbered in a row, so
    // F12 is VK_F1 + 11.
    const struct {
        KeySym Sym;
        unsigned int Modifiers;
        TVirtualKey Key;
        TShiftState Shift;
    } cases[] = {
        { XK_a, 0, 'A', 0 },
        { XK_z, ShiftMask, 'Z', static_cast<TShiftState>(TShiftFlag::Shift) },
        { XK_7, 0, '7', 0 },
        { XK_Escape, 0, VK_ESCAPE, 0 },
        { XK_Return, 0, VK_RETURN, 0 },
        { XK_space, 0, VK_SPACE, 0 },
        { XK_Tab, 0, VK_TAB, 0 },
        { XK_Left, 0, VK_LEFT, 0 },
        { XK_Up, 0, VK_UP, 0 },
        { XK_Right, 0, VK_RIGHT, 0 },
        { XK_Down, ControlMask, VK_DOWN, static_cast<TShiftState>(TShiftFlag::Ctrl) },
        { XK_F1, 0, VK_F1, 0 },
        { XK_F12, Mod1Mask, VK_F1 + 11, static_cast<TShiftState>(TShiftFlag::Alt) },
    };
    for (const auto& c : cases)
        SendKey(XWindowOf(form->Handle()), c.Sym, c.Modifiers);
    // All keys are sent before the loop runs and are then compared by position. Stopping here when
    // fewer arrive keeps the indexing below inside the log.
    ASSERT_TRUE(RunLoopUntil([&] { return log.Keys.size() >= std::size(cases); }, 3000));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(log.Keys[i], cases[i].Key) << "case " << i;
        EXPECT_EQ(log.Shifts[i], cases[i].Shift) << "case " << i;
    }
}

namespace {
// A shown form logging its key-downs; keys are sent to it one at a time, so
// a key that never arrives shows up as its own failure.
struct TKeyForm {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TKeyLog Log;
    TKeyForm()
    {
        Form->SetBounds(30, 40, 300, 200);
        // The event holds the address of this object's own Log, so a TKeyForm has to stay where it
        // was built.
        Form->OnKeyDown = TKeyEvent(&Log, &TKeyLog::Down);
    }
    ::testing::AssertionResult Shown() { return ShowUntilViewable(*Form); }
    Window XWindow() const { return XWindowOf(Form->Handle()); }
    // The virtual key the form heard for the key, or -1 when it heard none.
    template <typename TSend>
    int KeyHeard(TSend send)
    {
        // Cleared before sending, so a key logged by an earlier call is not taken for the answer
        // to this one.
        Log.Keys.clear();
        send();
        // A second is the limit for one key. The result is an int so that -1 can stand for
        // silence: key codes are unsigned 16-bit values, and none of them can be mistaken for it.
        if (!RunLoopUntil([&] { return !Log.Keys.empty(); }, 1000))
            return -1;
        return Log.Keys.front();
    }
};

constexpr unsigned int NumLock = Mod2Mask; // where the server's keymap puts it
}

TEST_F(Forms, KeypadLockAndPunctuationKeysArriveAsTheirVirtualKeys)
{
    TKeyForm keys;
    ASSERT_TRUE(keys.Shown());
    // The symbols pick a physical key and the modifiers decide what it means. XK_KP_7 and
    // XK_KP_Home are two levels of one key, and Shift undoes Num Lock, so 7 with both gives Home.
    // The point key is found by XK_KP_Delete in both its cases. Plus and equals share VK_OEM_PLUS,
    // as they share a key.
    const struct {
        const char* Name;
        KeySym Sym;
        unsigned int Modifiers;
        int Key;
    } cases[] = {
        { "keypad 7 with Num Lock", XK_KP_7, NumLock, VK_NUMPAD7 },
        { "keypad 0 with Num Lock", XK_KP_0, NumLock, VK_NUMPAD0 },
        { "keypad 7 with Num Lock and Shift", XK_KP_7, NumLock | ShiftMask, VK_HOME },
        { "keypad 7 without Num Lock", XK_KP_Home, 0, VK_HOME },
        { "keypad 8 without Num Lock", XK_KP_Up, 0, VK_UP },
        { "keypad 5 without Num Lock", XK_KP_Begin, 0, VK_CLEAR },
        { "keypad 0 without Num Lock", XK_KP_Insert, 0, VK_INSERT },
        { "keypad point without Num Lock", XK_KP_Delete, 0, VK_DELETE },
        { "keypad point with Num Lock", XK_KP_Delete, NumLock, VK_DECIMAL },
        { "keypad plus", XK_KP_Add, 0, VK_ADD },
        { "keypad minus", XK_KP_Subtract, 0, VK_SUBTRACT },
        { "keypad times", XK_KP_Multiply, 0, VK_MULTIPLY },
        { "keypad divide", XK_KP_Divide, 0, VK_DIVIDE },
        { "keypad enter", XK_KP_Enter, 0, VK_RETURN },
        { "caps lock", XK_Caps_Lock, 0, VK_CAPITAL },
        { "num lock", XK_Num_Lock, 0, VK_NUMLOCK },
        { "pause", XK_Pause, 0, VK_PAUSE },
        { "minus", XK_minus, 0, VK_OEM_MINUS },
        { "equals", XK_equal, 0, VK_OEM_PLUS },
        { "plus is shifted equals", XK_equal, ShiftMask, VK_OEM_PLUS },
        { "comma", XK_comma, 0, VK_OEM_COMMA },
        { "period", XK_period, 0, VK_OEM_PERIOD },
        { "slash", XK_slash, 0, VK_OEM_2 },
        { "semicolon", XK_semicolon, 0, VK_OEM_1 },
        { "apostrophe", XK_apostrophe, 0, VK_OEM_7 },
        { "left bracket", XK_bracketleft, 0, VK_OEM_4 },
        { "right bracket", XK_bracketright, 0, VK_OEM_6 },
        { "backslash", XK_backslash, 0, VK_OEM_5 },
        { "grave", XK_grave, 0, VK_OEM_3 },
    };
    for (const auto& c : cases) {
        // Keycode 0 means that no key carries the symbol. Checked first, so a gap in the server's
        // keymap is reported as that and not as a wrong translation.
        ASSERT_NE(XKeysymToKeycode(InspectionDisplay(), c.Sym), 0) << c.Name << " has no key on the server";
        EXPECT_EQ(keys.KeyHeard([&] { SendKey(keys.XWindow(), c.Sym, c.Modifiers); }), c.Key) << c.Name;
    }
}

TEST_F(Forms, KeyboardMappingChangedWhileRunningIsFollowed)
{
    TKeyForm keys;
    ASSERT_TRUE(keys.Shown());
    // A key heard first, so the form's connection has read the keymap before it changes.
    ASSERT_EQ(keys.KeyHeard([&] { SendKey(keys.XWindow(), XK_a); }), 'A');

    Display* display = InspectionDisplay();
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    ASSERT_NE(map, nullptr);
    int unused = 0;
    // The map is one flat array with perCode symbols for each keycode, starting at minCode. With
    // minCode 8 and perCode 7, keycode 10 has entries 14 to 20. The first code whose entries are
    // all empty is taken; 0 can stand for none found because X keycodes start at 8.
    for (int code = minCode; code <= maxCode && unused == 0; ++code)
        if (std::all_of(map + (code - minCode) * perCode, map + (code - minCode + 1) * perCode,
                [](KeySym s) { return s == NoSymbol; }))
            unused = code;
    XFree(map);
    ASSERT_NE(unused, 0) << "the server's keymap has no unused keycode";

    // What a layout switch does: a key now stands for another symbol.
    KeySym f5 = XK_F5;
    XChangeKeyboardMapping(display, unused, 1, &f5, 1);
    XSync(display, False);
    // The key is sent by its code, since the point is what the form makes of that code after the
    // change. With its old copy of the keymap it would find no symbol there.
    int heard = keys.KeyHeard([&] { SendKeyCode(keys.XWindow(), static_cast<unsigned>(unused)); });
    KeySym none = NoSymbol;
    // Put back before the result is checked, so tests that run later on this server find the
    // keymap as it was, whether the key was heard or not.
    XChangeKeyboardMapping(display, unused, 1, &none, 1);
    XSync(display, False);
    EXPECT_EQ(heard, VK_F1 + 4);
}

TEST(Fonts, MissingMsSansSerifFallsBackToTheInstalledSansSerifFace)
{
    ASSERT_TRUE(DisplayAvailable());
    TWindowSystem& ws = WindowSystem();
    TFontRequest requested;
    requested.Name = "MS Sans Serif";
    requested.PixelHeight = 11;
    // A copy that differs in the name alone, so the comparison below is between two requests of
    // equal size and style.
    TFontRequest sans = requested;
    sans.Name = "sans-serif";
    std::string family = X11FontFamily(ws.OpenFont(requested));
    EXPECT_FALSE(family.empty());
    // Compared with what the generic name gives and not with a fixed family, because that depends
    // on the fonts installed.
    EXPECT_EQ(family, X11FontFamily(ws.OpenFont(sans)));

    TTextMetrics m = ws.MeasureText(ws.OpenFont(requested), "OpenGlPanel1");
    EXPECT_GT(m.Width, 30);
    EXPECT_GT(m.Ascent, 5);
    EXPECT_GT(m.Descent, 0);
    EXPECT_EQ(ws.OpenFont(requested), ws.OpenFont(requested)) << "fonts are cached per request";

    TFontRequest larger = requested;
    larger.PixelHeight = 22;
    TTextMetrics big = ws.MeasureText(ws.OpenFont(larger), "OpenGlPanel1");
    // Twice the pixel height should give about twice the width, but glyph widths are rounded at
    // each size. A fifth of the small width is allowed: for 70 that is 140 give or take 14.
    EXPECT_NEAR(big.Width, 2 * m.Width, m.Width / 5);
    TFontRequest bold = requested;
    bold.Bold = true;
    EXPECT_GT(ws.MeasureText(ws.OpenFont(bold), "OpenGlPanel1").Width, m.Width);
}

TEST(ResourceDpi, XftDpiIsReadFromTheResourceString)
{
    // A result of 0 means that no resolution is set. 96.6 is rounded to 97. 1e400 is too large for
    // a double and counts as not set, while 1e300 is a finite number and is held at 480; 0.4 is
    // positive, so it is raised to 48. A wildcard entry such as *dpi is not taken for Xft.dpi.
    const struct {
        const char* Resources;
        int Dpi;
    } cases[] = {
        { "Xft.dpi:\t144\n", 144 },
        { "Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120 },
        { "Xft.dpi: 96.6", 97 },
        { "   Xft.dpi:192\n", 192 },
        { "Xft.antialias:\t1\n", 0 },
        { "Xft.dpi:\tlots\n", 0 },
        // Held to what desktops offer, 48 to 480; nothing that is not a
        // positive number counts as set.
        { "Xft.dpi: 0\n", 0 },
        { "Xft.dpi: -1\n", 0 },
        { "Xft.dpi: nan\n", 0 },
        { "Xft.dpi: inf\n", 0 },
        { "Xft.dpi: 1e400\n", 0 },
        { "Xft.dpi: 0.4\n", 48 },
        { "Xft.dpi: 20\n", 48 },
        { "Xft.dpi: 480\n", 480 },
        { "Xft.dpi: 2400\n", 480 },
        { "Xft.dpi: 9999\n", 480 },
        { "Xft.dpi: 1e300\n", 480 },
        { "*dpi:\t144\n", 0 },
        { "", 0 },
        { nullptr, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(X11XftDpiOf(c.Resources), c.Dpi) << (c.Resources ? c.Resources : "(none)");
}

namespace {
// The demo form at the resolution of a server of our own, whose root window
// carries "Xft.dpi: <dpi>" before the widget layer connects.
struct TScaledDemo {
    // The form's place is on the root window and the panel's is inside the form, since window
    // attributes give a place relative to the parent. All values are in pixels as the server or
    // the font reports them.
    int Left, Top, Width, Height, PanelLeft, PanelTop, PanelWidth, PanelHeight, FontHeight, TextHeight;
};

// Sets the resource on the root window, connects the widget layer to that server, shows the demo
// form, measures it and disconnects. With nullptr the property stays as it is, so a caller that
// wants the unscaled form has to ask for it before any resolution is set on that server.
TScaledDemo ShowDemoFormAt(const TXvfbServer& server, const char* resources)
{
    Display* display = XOpenDisplay(server.DisplayName().c_str());
    if (!display)
        throw std::runtime_error("cannot open the test's own X server " + server.DisplayName());
    if (resources)
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(resources), static_cast<int>(std::strlen(resources)));
    XSync(display, False);
    // The property belongs to the root window and not to this client, so the widget layer can read
    // it later, provided the server does not reset when its last client leaves.
    XCloseDisplay(display);

    TDisplayOverride override(server.DisplayName());
    // WindowSystem() keeps a connection that is already open, so the old one has to go before the
    // call below can connect to the overridden display and read its resolution.
    CloseWindowSystem();
    WindowSystem();
    TScaledDemo result {};
    {
        // The form lives in a block of its own so that it is destroyed while its connection is
        // still open; the close after the block would otherwise pull the connection from under its
        // windows.
        TForm1 form(nullptr);
        form.Show();
        Window window = XWindowOf(form.Handle());
        Display* look = XOpenDisplay(server.DisplayName().c_str());
        // The sizes are read through a second connection, so the widget layer's requests must have
        // been carried out by the server first.
        XSync(X11Display(), False);
        XWindowAttributes a {};
        XGetWindowAttributes(look, window, &a);
        XWindowAttributes pa {};
        XGetWindowAttributes(look, XWindowOf(form.OpenGlPanel1->Handle()), &pa);
        XCloseDisplay(look);
        result = TScaledDemo { a.x, a.y, a.width, a.height, pa.x, pa.y, pa.width, pa.height,
            form.OpenGlPanel1->Font().Height(),
            WindowSystem().MeasureText(form.OpenGlPanel1->Font().Handle(), "OpenGlPanel1").Height() };
    }
    // Closed while the override still holds, so the next use of WindowSystem() connects afresh to
    // the display that was set before, not to this server.
    CloseWindowSystem();
    return result;
}
}

TEST(ResourceDpi, LayoutStoredAt96IsScaledToTheDesktopsXftDpi)
{
    ASSERT_TRUE(DisplayAvailable());
    std::unique_ptr<TXvfbServer> server;
    ASSERT_NO_THROW(server = std::make_unique<TXvfbServer>()) << "could not start an X server of the test's own";

    // Measured first, on a fresh server with no resolution set; the next call leaves its 144 on
    // the root window.
    TScaledDemo at96 = ShowDemoFormAt(*server, nullptr);
    TScaledDemo at144 = ShowDemoFormAt(*server, "Xft.dpi:\t144\n");

    EXPECT_EQ((std::vector<int> { at96.Left, at96.Top, at96.Width, at96.Height }), (std::vector<int> { 192, 107, 870, 640 }));
    EXPECT_EQ((std::vector<int> { at96.PanelLeft, at96.PanelTop, at96.PanelWidth, at96.PanelHeight }),
        (std::vector<int> { 116, 52, 185, 201 }));
    EXPECT_EQ(at96.FontHeight, -11);

    // 1.5 times, rounded half away from zero.
    EXPECT_EQ((std::vector<int> { at144.Left, at144.Top, at144.Width, at144.Height }),
        (std::vector<int> { 288, 161, 1305, 960 }));
    // The halves show the rounding: 185 * 1.5 = 277.5 becomes 278 and 201 * 1.5 = 301.5 becomes
    // 302, as 107 * 1.5 = 160.5 became 161 for the form.
    EXPECT_EQ((std::vector<int> { at144.PanelLeft, at144.PanelTop, at144.PanelWidth, at144.PanelHeight }),
        (std::vector<int> { 174, 78, 278, 302 }));
    // -11 * 1.5 = -16.5 goes away from zero to -17. Rounding halves upwards would give -16, a
    // smaller font.
    EXPECT_EQ(at144.FontHeight, -17);
    // The font picks its own line height at each size, so the text is just near 1.5 times as high,
    // with 2.5 pixels allowed.
    EXPECT_NEAR(at144.TextHeight, at96.TextHeight * 1.5, 2.5);
}

TEST(ResourceDpi, ResolutionsNoDesktopOffersGiveBoundedSizes)
{
    ASSERT_TRUE(DisplayAvailable());
    std::unique_ptr<TXvfbServer> server;
    ASSERT_NO_THROW(server = std::make_unique<TXvfbServer>()) << "could not start an X server of the test's own";
    struct TCase {
        const char* Resources;
        std::vector<int> Form;  // left, top, width, height
        std::vector<int> Panel;
    };
    // Nonsense means no resolution set (96); beyond 480 is held at 480, five times the layout's.
    const std::vector<int> form96 { 192, 107, 870, 640 }, panel96 { 116, 52, 185, 201 };
    // 192 * 5 = 960 and 870 * 5 = 4350 for the form, 116 * 5 = 580 and 201 * 5 = 1005 for the
    // panel.
    const std::vector<int> form480 { 960, 535, 4350, 3200 }, panel480 { 580, 260, 925, 1005 };
    const TCase cases[] = {
        { "Xft.dpi:\t0\n", form96, panel96 },
        { "Xft.dpi:\t-1\n", form96, panel96 },
        { "Xft.dpi:\tgarbage\n", form96, panel96 },
        { "Xft.dpi:\t2400\n", form480, panel480 },
        { "Xft.dpi:\t9999\n", form480, panel480 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Resources);
        // One server does for all cases because each call replaces the property that the last one
        // left.
        TScaledDemo shown = ShowDemoFormAt(*server, c.Resources);
        EXPECT_EQ((std::vector<int> { shown.Left, shown.Top, shown.Width, shown.Height }), c.Form);
        EXPECT_EQ((std::vector<int> { shown.PanelLeft, shown.PanelTop, shown.PanelWidth, shown.PanelHeight }), c.Panel);
    }
}

TEST(Connection, UnreachableDisplayIsNamedInTheError)
{
    ASSERT_TRUE(DisplayAvailable());
    // With a connection still open, WindowSystem() would return it and the bad display names below
    // would not be tried at all.
    CloseWindowSystem();
    const struct {
        const char* Display;
        std::string Expected;
    } cases[] = {
        { ":87", LayerMessage(TMessageId::CannotOpenDisplay, ":87") },
        { "", LayerMessage(TMessageId::CannotOpenDisplay, "(DISPLAY is not set)") },
    };
    for (const auto& c : cases) {
        TDisplayOverride override(c.Display);
        try {
            WindowSystem();
            FAIL() << "connected to " << c.Display;
        } catch (const EWindowSystemError& error) {
            EXPECT_EQ(error.Message(), c.Expected);
        }
        // A failed attempt must not count as a connection, or the next call would use it instead
        // of trying again.
        EXPECT_FALSE(WindowSystemConnected());
    }
    // The overrides ended with the loop, so this connects to the usual display again: a failure
    // before must not keep a later attempt from working.
    EXPECT_NO_THROW(WindowSystem());
}

// A connection that drew text is closed with the text libraries' records of
// it gone too: the next connection, whose display structure the allocator
// hands out at the same address as a rule, is asked of afresh rather than
// through the closed one's record (which sent requests the server answered
// otherwise, and aborted the process at a later reply).
TEST(Connection, TextMeasuresTheSameOnEveryConnectionOpenedAfterAClose)
{
    ASSERT_TRUE(DisplayAvailable());
    TFontRequest request;
    request.Name = "sans-serif";
    request.PixelHeight = 13;
    const int width = WindowSystem().MeasureText(WindowSystem().OpenFont(request), "OpenGlPanel1").Width;
    ASSERT_GT(width, 30);
    // The closed connection's address is reused as a rule but not each time, so one round could
    // miss a record left behind; twenty make a repeat likely.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        CloseWindowSystem();
        // Fetched again in each round, as is the font, because what was got before the close
        // belongs to the connection that is gone.
        TWindowSystem& ws = WindowSystem();
        EXPECT_EQ(ws.MeasureText(ws.OpenFont(request), "OpenGlPanel1").Width, width);
    }
}

TEST(Connection, ErrorsAreTrappedInTheBracketAndOtherwiseOnlyCounted)
{
    ASSERT_TRUE(DisplayAvailable());
    Display* display = X11Display();
    // No connection may be open yet when this test runs alone, so one is made and asked for again.
    if (!display) {
        WindowSystem();
        display = X11Display();
    }
    // X gives out ids of 29 bits, and this one has bits above them, so it cannot name a real
    // window by chance.
    const Window bogus = 0x7FFFFFF0;
    X11BeginErrorTrap();
    XMapWindow(display, bogus);
    // Xlib queues requests and errors come back later. Nothing here waits between the request and
    // the end of the bracket, so the end itself has to fetch the server's answer, or the error
    // would arrive outside and be counted as untrapped.
    EXPECT_EQ(X11EndErrorTrap(), BadWindow);

    // A second bracket straight after a failed one: it must start clean and not report the earlier
    // BadWindow again.
    X11BeginErrorTrap();
    XSync(display, False);
    EXPECT_EQ(X11EndErrorTrap(), 0) << "a bracket with no failing request";

    unsigned long before = X11UntrappedErrorCount();
    XUnmapWindow(display, bogus);
    // Makes the error arrive before the count is read. Xlib's own handler would end the process at
    // this point, so getting past the line also shows that the widget layer's handler is in place.
    XSync(display, False);
    EXPECT_EQ(X11UntrappedErrorCount(), before + 1) << "an error outside a bracket is counted, and the process lives on";
}

// The windows of a form are made when it is shown: when the server refuses
// one, the form is not shown, the caller hears of it, and nothing is left
// half made; once the fault is gone the form shows with all its windows.
TEST(Connection, WindowsTheServerRefusesAtShowLeaveNothingHalfMade)
{
    ASSERT_TRUE(DisplayAvailable());
    auto [form, panel] = FormWithPanel(100, 80);
    form->SetCaption("Refused");
    // Asking for the handle gives a record whose visual can be changed before the form is shown
    // and the windows are made.
    HWND handle = panel->Handle();
    XVisualInfo deep {};
    ASSERT_TRUE(XMatchVisualInfo(X11Display(), X11Screen(), 32, TrueColor, &deep)) << "no 32-bit visual on this server";
    // The fault relies on the depths being different: a window of depth 32 would go well with the
    // 32-bit visual and nothing would be refused.
    ASSERT_NE(handle->Depth, 32);
    // A visual of another depth than the window's: the server answers BadMatch.
    Visual* visual = handle->XVisual;
    handle->XVisual = deep.visual;
    unsigned long errorsBefore = X11UntrappedErrorCount();
    try {
        form->Show();
        ADD_FAILURE() << "the form was shown";
    } catch (const EWindowSystemError& error) {
        EXPECT_EQ(error.Message(), "The X server refused to make the windows of 'Refused'");
    }
    // The form's visual was left alone and just the panel's was spoilt, yet both records must be
    // without a window: one that was made before the refusal has to be taken back.
    EXPECT_EQ(form->Handle()->XWindow, 0u);
    EXPECT_EQ(handle->XWindow, 0u);
    SyncWidgetLayer();
    // The refusal is expected and reported as an exception, so it must not also turn up among the
    // untrapped errors.
    EXPECT_EQ(X11UntrappedErrorCount(), errorsBefore);

    // The fault is removed and the same form and handle are used again, which shows that the
    // failed show left them fit for another attempt.
    handle->XVisual = visual;
    ASSERT_TRUE(ShowUntilViewable(*form));
    ASSERT_TRUE(WaitUntilViewable(*panel));
    EXPECT_EQ(ChildWindows(XWindowOf(form->Handle())), std::vector<Window> { XWindowOf(handle) });
}

TEST(Connection, ReplacedWindowKeepsPlaceMappingCursorChildrenAndPaint)
{
    ASSERT_TRUE(DisplayAvailable());
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(20, 20, 400, 300);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(30, 40, 200, 150);
    panel->SetBevelOuter(TBevelCut::bvNone);
    panel->SetCursor(crNone);
    auto* inner = new TPanel(form.get());
    inner->SetParent(panel);
    inner->SetBounds(10, 10, 50, 40);
    ASSERT_TRUE(ShowUntilViewable(*form));
    ASSERT_TRUE(WaitUntilViewable(*panel));

    XVisualInfo visual {};
    ASSERT_TRUE(XMatchVisualInfo(X11Display(), X11Screen(), 32, TrueColor, &visual)) << "no 32-bit visual on this server";
    HWND handle = panel->Handle();
    Window before = XWindowOf(handle);
    // X destroys a window's children with it, so inner has to leave the old window before that
    // goes. The checks below read the new window from the server, and its depth of 32 shows that
    // it was made in the visual asked for.
    ASSERT_TRUE(ReplaceX11Window(handle, visual));
    EXPECT_EQ(panel->Handle(), handle) << "the record stays the same";
    Window after = XWindowOf(handle);
    EXPECT_NE(after, before);
    XWindowAttributes a {};
    ASSERT_TRUE(XGetWindowAttributes(InspectionDisplay(), after, &a));
    EXPECT_EQ(a.depth, 32);
    TScreenGeometry g = WindowScreenGeometry(after);
    TScreenGeometry f = WindowScreenGeometry(XWindowOf(form->Handle()));
    EXPECT_EQ((std::vector<int> { g.Left - f.Left, g.Top - f.Top, g.Width, g.Height }), (std::vector<int> { 30, 40, 200, 150 }));
    EXPECT_TRUE(g.Viewable);
    TScreenGeometry ig = WindowScreenGeometry(XWindowOf(inner->Handle()));
    EXPECT_EQ((std::vector<int> { ig.Left - g.Left, ig.Top - g.Top }), (std::vector<int> { 10, 10 })) << "the child moved along";
    EXPECT_TRUE(ig.Viewable);

    // The point 150, 120 is in the panel but clear of inner, which ends at 60, 50, so the cursor
    // and the pixel tested here are the panel's own.
    WarpPointerInto(after, 150, 120);
    EXPECT_FALSE(PointerVisible()) << "the cursor went along";

    // The colour is set after the replacement, so maroon can only come from a paint that reached
    // the new window.
    panel->SetColor(clMaroon);
    ASSERT_TRUE(RunLoopUntil([&] { return ReadWindowPixels(after, TRect { 150, 120, 151, 121 }).At(0, 0) == 0x800000u; }, 3000))
        << "the replaced window paints";
    WarpPointer(5, 5);
}

// A host that makes its panel ready for GL in OnShow, before its form is
// seen: the panel's window is made once, in the GL visual, with its siblings
// in the order they were created, and a control on the panel (in the
// screen's visual, inside a window of another) is made and shown with it.
namespace {
// Calls InitGl from within the form's Show. It holds the panel without owning it, and the form
// holds its address in OnShow, so it has to live as long as the form may be shown.
class TReadyOnShow : public TObject {
public:
    explicit TReadyOnShow(TOpenGlPanel* panel)
        : FPanel(panel)
    {
    }
    void Show(TObject*) { FPanel->InitGl(); }

private:
    TOpenGlPanel* FPanel;
};
}

TEST(GlWindowBeforeShow, PanelMadeReadyInOnShowGetsOneWindowInTheGlVisual)
{
    ASSERT_TRUE(DisplayAvailable());
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 400, 260);
    // Puts a panel of 100 by 100 on its parent and hands it back, so it can be made and placed in
    // one expression. The three on the form start at 10, 120 and 230 and do not overlap.
    auto placed = [&](TPanel* panel, TWinControl* parent, int left) {
        panel->SetParent(parent);
        panel->SetBounds(left, 10, 100, 100);
        return panel;
    };
    TPanel* before = placed(new TPanel(form.get()), form.get(), 10);
    // The helper returns a TPanel, so the type is restored by a cast, which holds because the
    // object was made as a TOpenGlPanel in the same expression.
    auto* glPanel = static_cast<TOpenGlPanel*>(placed(new TOpenGlPanel(form.get()), form.get(), 120));
    TPanel* after = placed(new TPanel(form.get()), form.get(), 230);
    TPanel* onGl = placed(new TPanel(form.get()), glPanel, 20);
    onGl->SetColor(clMaroon);
    TReadyOnShow ready(glPanel);
    form->OnShow = TNotifyEvent(&ready, &TReadyOnShow::Show);

    Display* look = InspectionDisplay();
    Window formWindow = XWindowOf(form->Handle());
    // Reports the making and destroying of the form's direct children, so it has to be in place
    // before the show. The panel on the GL panel is a grandchild and is not reported, hence three
    // windows created, not four.
    XSelectInput(look, formWindow, SubstructureNotifyMask);
    XSync(look, False);
    ASSERT_TRUE(ShowUntilViewable(*form));
    ASSERT_NE(glPanel->RenderingContext(), nullptr);
    ASSERT_TRUE(WaitUntilViewable(*onGl));
    SyncWidgetLayer();

    int created = 0;
    int destroyed = 0;
    // Takes the events that have arrived without waiting for more, so the widget layer is
    // synchronised first. Each comparison adds 1 when it is true.
    for (XEvent event {}; XCheckWindowEvent(look, formWindow, SubstructureNotifyMask, &event);) {
        created += event.type == CreateNotify;
        destroyed += event.type == DestroyNotify;
    }
    // The connection is shared with other tests, so the events are switched off again and do not
    // pile up in its queue.
    XSelectInput(look, formWindow, NoEventMask);
    EXPECT_EQ(created, 3) << "a child window was made more than once";
    EXPECT_EQ(destroyed, 0) << "a child window was replaced";
    EXPECT_EQ(ChildWindows(formWindow),
        (std::vector<Window> { XWindowOf(before->Handle()), XWindowOf(glPanel->Handle()), XWindowOf(after->Handle()) }))
        << "siblings stack in the order they were created";

    HDC dc = GetDC(glPanel->Handle());
    // Looks up the pixel format that InitGl set on the panel, so the visual of the real window can
    // be compared with the one the format needs. GLX cannot draw to a window made in a visual that
    // does not fit its context.
    const TGlxPixelFormat* chosen = GlxPixelFormat(X11Display(), X11Screen(), GetPixelFormat(dc));
    ASSERT_NE(chosen, nullptr);
    XWindowAttributes attributes {};
    ASSERT_TRUE(XGetWindowAttributes(look, XWindowOf(glPanel->Handle()), &attributes));
    EXPECT_EQ(XVisualIDFromVisual(attributes.visual), chosen->Visual);

    TScreenGeometry panelPlace = WindowScreenGeometry(XWindowOf(glPanel->Handle()));
    TScreenGeometry onGlPlace = WindowScreenGeometry(XWindowOf(onGl->Handle()));
    EXPECT_EQ((std::vector<int> { onGlPlace.Left - panelPlace.Left, onGlPlace.Top - panelPlace.Top }),
        (std::vector<int> { 20, 10 }));
    EXPECT_TRUE(RunLoopUntil(
        [&] { return ReadWindowPixels(XWindowOf(onGl->Handle()), TRect { 50, 50, 51, 51 }).At(0, 0) == 0x800000u; },
        3000))
        << "the control on the GL panel paints";
    // The form goes first, while the handler that its OnShow points to still exists; at the end of
    // the scope ready would be destroyed before it.
    form.reset();
}
