// The demo's form in this process on the Win32 backend: the pointer over
// the panel, no GL context, exceptions from handlers the system calls back
// through DispatchMessage reaching the application's handler, and system
// colours that are the system's.
#include <gtest/gtest.h>

#include "LoopSupport.h"
#include "Screen.h"
#include "ShownForm.h"
#include "Win32Inspect.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "Graphics.h"
#include "OpenGL.h"
#include "Unit1.h"

#include <memory>
#include <thread>

namespace {

class TRecorder : public TObject {
public:
    void Error(TObject*, const Exception& error)
    {
        ++Errors;
        LastMessage = error.Message();
    }
    void ThrowingKey(TObject*, std::uint16_t& key, TShiftState)
    {
        ++Keys;
        throw Exception("key " + std::to_string(key) + " failed");
    }
    // Only Q fails: a second failure would show a second box, which nobody closes.
    void QFails(TObject*, std::uint16_t& key, TShiftState)
    {
        ++Keys;
        if (key == 'Q')
            throw Exception("key Q failed");
    }
    void ThrowingResize(TObject*)
    {
        ++Resizes;
        throw Exception("resize failed");
    }
    int Errors = 0;
    int Keys = 0;
    int Resizes = 0;
    std::string LastMessage;
};

class DemoForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        FForm = new TForm1(Application);
        ASSERT_TRUE(ShowUntilViewable(*FForm));
        RunLoopFor(200);
    }
    void TearDown() override
    {
        Application->OnException = nullptr;
        delete FForm;
    }

    POINT PanelPoint(int x, int y) const
    {
        POINT p { x, y };
        ClientToScreen(FForm->OpenGlPanel1->Handle(), &p);
        return p;
    }

    TForm1* FForm = nullptr;
};
}

TEST_F(DemoForm, PointerIsHiddenOverThePanelAndShownOutside)
{
    // Other tests' windows share the screen with this one: ours stays above them.
    SetWindowPos(FForm->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    POINT outside = PanelPoint(-30, 20);
    POINT inside = PanelPoint(90, 100);
    EXPECT_EQ(CursorAfterPointerMovesTo(outside), arrow) << "the form shows the arrow";
    EXPECT_EQ(CursorAfterPointerMovesTo(inside), nullptr) << "SetCursor(NULL) over the panel";
    EXPECT_EQ(WindowFromPoint(inside), FForm->OpenGlPanel1->Handle()) << "the pointer is over the panel";
    EXPECT_EQ(CursorAfterPointerMovesTo(outside), arrow) << "the arrow is back outside the panel";
}

TEST_F(DemoForm, NoGlContextIsEverMade)
{
    RunLoopFor(300);
    EXPECT_EQ(FForm->OpenGlPanel1->RenderingContext(), nullptr);
    EXPECT_EQ(FForm->OpenGlPanel1->DeviceContext(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(DemoForm, ClientAreaIsTheOuterSizeLessTheFrame)
{
    TRect client = FForm->ClientRect();
    RECT inner {};
    GetClientRect(FForm->Handle(), &inner);
    EXPECT_EQ(client.Width(), inner.right);
    EXPECT_EQ(client.Height(), inner.bottom);
    EXPECT_LT(client.Width(), 870);
    EXPECT_LT(client.Height(), 640);
}

// Key messages reach the form's handler inside DispatchMessage: what it
// throws must come out on our side of the system's frames.
TEST_F(DemoForm, ExceptionFromAKeyHandlerReachesOnExceptionAndTheLoopGoesOn)
{
    TRecorder recorder;
    Application->OnException = TExceptionEvent(&recorder, &TRecorder::Error);
    FForm->OnKeyDown = TKeyEvent(&recorder, &TRecorder::ThrowingKey);
    for (int i = 0; i < 3; ++i)
        PostMessageW(FForm->Handle(), WM_KEYDOWN, 'Q', 0);
    ASSERT_TRUE(RunLoopUntil([&] { return recorder.Errors == 3; }, 5000))
        << recorder.Keys << " keys, " << recorder.Errors << " errors";
    EXPECT_EQ(recorder.Keys, 3);
    EXPECT_EQ(recorder.LastMessage, "key 81 failed");
    FForm->OnKeyDown = nullptr;
}

TEST_F(DemoForm, ExceptionFromOnResizeWhenTheSystemResizesTheFormReachesOnException)
{
    TRecorder recorder;
    Application->OnException = TExceptionEvent(&recorder, &TRecorder::Error);
    FForm->OnResize = TNotifyEvent(&recorder, &TRecorder::ThrowingResize);
    // As the user would: the system resizes the window, not our own code.
    ASSERT_TRUE(SetWindowPos(FForm->Handle(), nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER));
    ASSERT_TRUE(RunLoopUntil([&] { return recorder.Errors >= 1; }, 5000)) << recorder.Resizes << " resizes";
    EXPECT_EQ(recorder.LastMessage, "resize failed");
    EXPECT_EQ(FForm->Width(), 700);
    EXPECT_EQ(FForm->Height(), 500);
    FForm->OnResize = nullptr;
}

namespace {
// Finds the message box the default handler shows, reads it and closes it
// with its OK button; gives up after limitMs.
struct TMessageBoxDriver {
    std::wstring Text;
    std::wstring Title;
    bool Found = false;

    void Run(DWORD thread, int limitMs)
    {
        DWORD end = GetTickCount() + static_cast<DWORD>(limitMs);
        while (!Found && GetTickCount() < end) {
            EnumThreadWindows(thread, FindBox, reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }

    static BOOL CALLBACK FindBox(HWND window, LPARAM self)
    {
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
            return TRUE;
        auto* driver = reinterpret_cast<TMessageBoxDriver*>(self);
        wchar_t text[512] = {};
        GetDlgItemTextW(window, 0xFFFF, text, 512); // the box's static text
        driver->Text = text;
        GetWindowTextW(window, text, 512);
        driver->Title = text;
        driver->Found = true;
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return FALSE;
    }
};
}

// Without OnException the default handler shows the message in the
// system's message box, modal over the form; once it is dismissed the loop
// goes on with the next message.
TEST_F(DemoForm, DefaultHandlerShowsTheMessageInAMessageBoxAndTheLoopGoesOn)
{
    TRecorder recorder;
    FForm->OnKeyDown = TKeyEvent(&recorder, &TRecorder::QFails);
    TMessageBoxDriver driver;
    DWORD guiThread = GetCurrentThreadId();
    std::thread watcher([&] { driver.Run(guiThread, 10000); });
    PostMessageW(FForm->Handle(), WM_KEYDOWN, 'Q', 0);
    PostMessageW(FForm->Handle(), WM_KEYDOWN, 'R', 0);
    bool bothKeys = RunLoopUntil([&] { return recorder.Keys == 2; }, 10000);
    watcher.join();
    ASSERT_TRUE(driver.Found) << "no message box within 10 s";
    EXPECT_EQ(driver.Text, L"key Q failed");
    const std::string& title = Application->Title();
    EXPECT_EQ(driver.Title, std::wstring(title.begin(), title.end()));
    EXPECT_TRUE(bothKeys) << "the key after the failed one was not handled: " << recorder.Keys << " keys";
    FForm->OnKeyDown = nullptr;
}

namespace {
// A form that deletes itself from its own key handler, as a dialog closing
// on Escape may: the window goes while the system is inside its window procedure.
class TSelfDeletingForm : public TForm {
public:
    explicit TSelfDeletingForm(TComponent* owner, bool& deleted)
        : TForm(owner)
        , FDeleted(deleted)
    {
        SetBounds(300, 300, 200, 150);
        OnKeyDown = TKeyEvent(this, &TSelfDeletingForm::KeyPressed);
    }
    ~TSelfDeletingForm() override { FDeleted = true; }
    void KeyPressed(TObject*, std::uint16_t&, TShiftState) { delete this; }

private:
    bool& FDeleted;
};
}

TEST_F(DemoForm, AFormDeletedByItsOwnKeyHandlerLeavesTheLoopWorking)
{
    bool deleted = false;
    auto* form = new TSelfDeletingForm(Application, deleted);
    ASSERT_TRUE(ShowUntilViewable(*form));
    HWND window = form->Handle();
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return deleted; }, 5000)) << "the key never reached the form";
    EXPECT_FALSE(IsWindow(window)) << "its window went with it";
    // The demo form still gets its keys through the same loop.
    TRecorder recorder;
    Application->OnException = TExceptionEvent(&recorder, &TRecorder::Error);
    FForm->OnKeyDown = TKeyEvent(&recorder, &TRecorder::ThrowingKey);
    PostMessageW(FForm->Handle(), WM_KEYDOWN, 'Q', 0);
    EXPECT_TRUE(RunLoopUntil([&] { return recorder.Errors == 1; }, 5000));
    FForm->OnKeyDown = nullptr;
}

namespace {
TRgb RgbOfSystemColor(int index)
{
    COLORREF color = GetSysColor(index);
    return (TRgb { GetRValue(color) } << 16) | (TRgb { GetGValue(color) } << 8) | GetBValue(color);
}

// Puts a system colour back however the test ends: the colours are the whole desktop's.
class TSystemColorChange {
public:
    TSystemColorChange(int index, COLORREF color)
        : FIndex(index)
        , FOriginal(GetSysColor(index))
    {
        Made = SetSysColors(1, &FIndex, &color) != 0;
    }
    ~TSystemColorChange() { SetSysColors(1, &FIndex, &FOriginal); }
    TSystemColorChange(const TSystemColorChange&) = delete;
    TSystemColorChange& operator=(const TSystemColorChange&) = delete;
    bool Made = false;

private:
    int FIndex;
    COLORREF FOriginal;
};
}

TEST(SystemColors, EveryOneALayoutNamesIsTheSystemsOwn)
{
    int named = 0;
    for (const TIntegerIdent& ident : ColorIdents()) {
        const auto bits = static_cast<std::uint32_t>(ident.Value);
        if (!(bits & 0x80000000u))
            continue;
        SCOPED_TRACE(ident.Name);
        ++named;
        EXPECT_EQ(ColorToRgb(static_cast<TColor>(bits)), RgbOfSystemColor(static_cast<int>(bits & 0xFFu)));
    }
    EXPECT_EQ(named, 11);
}

TEST(SystemColors, AColourTheSystemChangesShowsAtTheNextPaint)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 220, 160);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 120, 80);
    // No window of the suite is painted in the scroll bars' colour: changing
    // it disturbs no other test on the desktop meanwhile.
    panel->SetColor(clScrollBar);
    ASSERT_TRUE(ShowUntilViewable(*form));
    auto shows = [&](TRgb rgb) { return RunLoopUntil([&] { return ControlPixels(panel).At(60, 20) == rgb; }, 3000); };
    ASSERT_TRUE(shows(RgbOfSystemColor(COLOR_SCROLLBAR))) << "the panel is not painted in the system's colour";

    const TRgb changed = RgbOfSystemColor(COLOR_SCROLLBAR) == 0x123456 ? 0x654321 : 0x123456;
    TSystemColorChange change(COLOR_SCROLLBAR, RGB(changed >> 16, (changed >> 8) & 0xFF, changed & 0xFF));
    ASSERT_TRUE(change.Made) << "SetSysColors failed";
    panel->Invalidate();
    EXPECT_TRUE(shows(changed)) << "the panel's next paint kept the old colour";
}
