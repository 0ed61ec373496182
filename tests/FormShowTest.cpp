// OnShow comes when a form becomes visible, and only then; a handler that
// raises leaves the form shown, with the exception on its way to the
// application's handler. The same source runs on X11 and, under Wine, on
// the Windows build.
#include <gtest/gtest.h>

#include "LoopSupport.h"
#include "RaisedMessage.h"
#include "Screen.h"

#include "Forms.h"

#include <memory>
#include <string>

namespace {
auto* const Screen = ::testing::AddGlobalTestEnvironment(NewScreenEnvironment());

// Count and Raise are the two OnShow handlers. Both add to Shows, so a test can tell how often the
// form called its handler, whatever the handler does next.
class TShowCounter : public TObject {
public:
    void Count(TObject*) { ++Shows; }
    void Raise(TObject*)
    {
        // Counted before the throw, so the test can see that the handler ran once even though it
        // did not return.
        ++Shows;
        throw Exception("OnShow failed");
    }
    int Shows = 0;
};

// Pending messages are handled before the question is asked, so each poll from RunLoopUntil looks
// at the form after its queued work is done.
bool Viewable(TForm& form)
{
    Application->ProcessMessages();
    return WindowSystem().WindowViewable(form.Handle());
}

TEST(FormShow, OnShowComesOnlyWhenTheFormBecomesVisible)
{
    ASSERT_TRUE(ScreenAvailable());
    struct TStep {
        const char* Name;
        void (*Act)(TForm&);
        // A running total, not the count for one step: the steps share one form and one counter,
        // so their order matters. The three calls that ask for a shown form leave it at 1, both
        // hides keep it there, Show after Hide makes 2 and the last step makes 3.
        int ShowsAfter;
    };
    const TStep steps[] = {
        { "Show", [](TForm& f) { f.Show(); }, 1 },
        { "Show again", [](TForm& f) { f.Show(); }, 1 },
        { "SetVisible(true) while shown", [](TForm& f) { f.SetVisible(true); }, 1 },
        { "Hide", [](TForm& f) { f.Hide(); }, 1 },
        { "Hide again", [](TForm& f) { f.Hide(); }, 1 },
        { "Show after Hide", [](TForm& f) { f.Show(); }, 2 },
        { "SetVisible(false), then true", [](TForm& f) { f.SetVisible(false); f.SetVisible(true); }, 3 },
    };
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(50, 50, 200, 150);
    TShowCounter counter;
    form->OnShow = TNotifyEvent(&counter, &TShowCounter::Count);
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Act(*form);
        EXPECT_EQ(counter.Shows, step.ShowsAfter);
    }
    EXPECT_TRUE(RunLoopUntil([&] { return Viewable(*form); }, 5000)) << "the form is not on the screen";
}

TEST(FormShow, AFormWhoseOnShowRaisesIsShownAndTheExceptionGoesOn)
{
    ASSERT_TRUE(ScreenAvailable());
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 200, 150);
    TShowCounter counter;
    form->OnShow = TNotifyEvent(&counter, &TShowCounter::Raise);
    // The exception has to come out of Show itself, so a catch that swallowed it on the way would
    // fail here.
    EXPECT_EQ(RaisedMessage([&] { form->Show(); }), "OnShow failed");
    EXPECT_EQ(counter.Shows, 1);
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(RunLoopUntil([&] { return Viewable(*form); }, 5000))
        << "a form whose OnShow raised never appeared: the user has no window to close";
}
}
