// Ownership, destruction order, parent/child controls and events (methods
// and callables), the form's active control and font values; none of this needs a
// display.
#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Messages.h"
#include "ProcessStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace {
// Names in the order their destructors ran. It lives outside the objects because they are gone
// when a test reads it, and the fixture empties it before each test.
std::vector<std::string> DestroyedLog;

// Logs its name from its destructor body. That body runs before the TComponent destructor, so an
// owner's name is logged ahead of the names of what it owns, and Name() can still be read.
class TLoggedComponent : public TComponent {
public:
    TLoggedComponent(TComponent* owner, const std::string& name)
        : TComponent(owner)
    {
        SetName(name);
    }
    ~TLoggedComponent() override { DestroyedLog.push_back(Name()); }
};

// The same log for a control, for the tests where the parent and not the owner decides what is
// destroyed.
class TLoggedPanel : public TPanel {
public:
    TLoggedPanel(TComponent* owner, const std::string& name)
        : TPanel(owner)
    {
        SetName(name);
    }
    ~TLoggedPanel() override { DestroyedLog.push_back(Name()); }
};

class Ownership : public ::testing::Test {
protected:
    void SetUp() override { DestroyedLog.clear(); }
};
}

TEST_F(Ownership, OwnerDestroysWhatItOwnsLastInsertedFirst)
{
    auto* owner = new TLoggedComponent(nullptr, "Owner");
    new TLoggedComponent(owner, "First");
    auto* second = new TLoggedComponent(owner, "Second");
    // Owned by Second and not by Owner, so Owner counts three components, and this name follows
    // directly after Second in the log.
    new TLoggedComponent(second, "Grandchild");
    new TLoggedComponent(owner, "Third");
    ASSERT_EQ(owner->ComponentCount(), 3);

    delete owner;

    // Each destructor body runs before what its object owns goes; owned ones go newest first.
    EXPECT_EQ(DestroyedLog, (std::vector<std::string> { "Owner", "Third", "Second", "Grandchild", "First" }));
}

TEST_F(Ownership, ComponentDestroyedFirstLeavesItsOwnersList)
{
    // On the stack, so A and C are destroyed when the test returns, after the log has been
    // compared. Until then B is the one entry.
    TLoggedComponent owner(nullptr, "Owner");
    auto* a = new TLoggedComponent(&owner, "A");
    auto* b = new TLoggedComponent(&owner, "B");
    new TLoggedComponent(&owner, "C");

    delete b;

    ASSERT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.Components()[0], a);
    EXPECT_EQ(owner.FindComponent("B"), nullptr);
    EXPECT_EQ(owner.FindComponent("C")->Name(), "C");
    EXPECT_EQ(DestroyedLog, (std::vector<std::string> { "B" }));
}

TEST_F(Ownership, ChildControlsGoWithTheirParentWhoeverOwnsThem)
{
    TLoggedComponent otherOwner(nullptr, "OtherOwner");
    auto* parent = new TLoggedPanel(nullptr, "Parent");
    auto* child = new TLoggedPanel(&otherOwner, "Child");
    auto* grandchild = new TLoggedPanel(&otherOwner, "Grandchild");
    child->SetParent(parent);
    grandchild->SetParent(child);
    ASSERT_EQ(parent->ControlCount(), 1);
    ASSERT_EQ(child->Parent(), parent);

    // The other two panels belong to otherOwner, so it is the parent links that take them along:
    // Parent destroys Child, which destroys Grandchild. Each name is logged before the destructor
    // reaches the children.
    delete parent;

    EXPECT_EQ(DestroyedLog, (std::vector<std::string> { "Parent", "Child", "Grandchild" }));
    // Gone from their owner's list too, so the owner will not destroy them again.
    EXPECT_EQ(otherOwner.ComponentCount(), 0);
}

TEST_F(Ownership, ControlTakenFromItsParentStaysAlive)
{
    TLoggedPanel parent(nullptr, "Parent");
    // Neither panel has an owner, so the link to the parent is the one tie that could destroy the
    // child. Taking it away must leave the object whole and the log empty.
    TLoggedPanel child(nullptr, "Child");
    child.SetParent(&parent);
    child.SetParent(nullptr);
    EXPECT_EQ(parent.ControlCount(), 0);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_TRUE(DestroyedLog.empty());
}

TEST_F(Ownership, NamesAreUniqueAmongOneOwnersComponents)
{
    TLoggedComponent owner(nullptr, "Owner");
    new TLoggedComponent(&owner, "Panel1");
    auto* other = new TLoggedComponent(&owner, "Panel2");
    try {
        // FAIL is reached only if the name is accepted. Any exception other than EInvalidOperation
        // passes the catch and fails the test too.
        other->SetName("Panel1");
        FAIL() << "a duplicate name was accepted";
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(error.Message(), LayerMessage(TMessageId::DuplicateComponentName, "Panel1"));
    }
    // A refused name must leave the old one in place, so the check has to come before the change.
    EXPECT_EQ(other->Name(), "Panel2");
}

TEST(WindowHandle, ControlWithNeitherParentNorParentWindowNamesItself)
{
    TPanel orphan(nullptr);
    orphan.SetName("X");
    try {
        orphan.Handle();
        FAIL() << "a window handle was made for a control without a parent window";
    } catch (const EInvalidOperation& error) {
        EXPECT_STREQ(error.what(), "Control 'X' has no parent window");
    }
    // The failed attempt must not leave the control believing that it has a window.
    EXPECT_FALSE(orphan.HandleAllocated());
}

TEST(WindowHandle, UnnamedControlIsNamedByItsClassAndOwner)
{
    TComponent owner(nullptr);
    owner.SetName("Holder");
    // Without a name of its own the control is described by its class and its owner's name, so
    // that the message still leads to the right place in a form.
    TPanel* orphan = new TPanel(&owner);
    try {
        orphan->Handle();
        FAIL() << "a window handle was made for a control without a parent window";
    } catch (const EInvalidOperation& error) {
        EXPECT_STREQ(error.what(), "Control (an unnamed TPanel of 'Holder') has no parent window");
    }
}

TEST(ComponentReference, SaysTheNameOrTheClassAndWhereItIs)
{
    TComponent named(nullptr);
    named.SetName("Form1");
    TComponent unnamedOwner(nullptr);
    TPanel* ownedByNamed = new TPanel(&named);
    // The description nests. This panel has no name, so its owner is described in turn; that owner
    // has neither a name nor an owner, which ends the text at "(an unnamed TComponent)".
    TPanel* ownedByUnnamed = new TPanel(&unnamedOwner);
    TPanel alone(nullptr);
    // A name is enough by itself: this panel is owned by Form1 too, but the expected text leaves
    // the owner out.
    TPanel* namedChild = new TPanel(&named);
    namedChild->SetName("Panel1");
    const std::pair<const TComponent*, std::string> cases[] = {
        { &named, "'Form1'" },
        { namedChild, "'Panel1'" },
        { ownedByNamed, "(an unnamed TPanel of 'Form1')" },
        { ownedByUnnamed, "(an unnamed TPanel of (an unnamed TComponent))" },
        { &alone, "(an unnamed TPanel)" },
    };
    for (const auto& [component, expected] : cases)
        EXPECT_EQ(ComponentReference(*component), expected);
}

namespace {
// Object whose methods serve as event handlers. First and Second have the same signature, so two
// events can differ in the method alone.
class TReceiver : public TObject {
public:
    void First(TObject* sender)
    {
        ++FirstCalls;
        LastSender = sender;
    }
    void Second(TObject*) { ++SecondCalls; }
    void Key(TObject*, std::uint16_t& key, TShiftState shift)
    {
        LastShift = shift;
        // Writing through the reference lets the test see the change in its own variable.
        key = 0;
    }
    int FirstCalls = 0;
    int SecondCalls = 0;
    TObject* LastSender = nullptr;
    TShiftState LastShift = 0;
};
}

TEST(MethodEvents, ComparedByObjectAndMethod)
{
    TReceiver a;
    TReceiver b;
    struct TCase {
        const char* What;
        TNotifyEvent Left;
        TNotifyEvent Right;
        bool Equal;
    };
    const TCase cases[] = {
        { "same object, same method", TNotifyEvent(&a, &TReceiver::First), TNotifyEvent(&a, &TReceiver::First), true },
        { "same object, other method", TNotifyEvent(&a, &TReceiver::First), TNotifyEvent(&a, &TReceiver::Second), false },
        { "other object, same method", TNotifyEvent(&a, &TReceiver::First), TNotifyEvent(&b, &TReceiver::First), false },
        { "assigned and unassigned", TNotifyEvent(&a, &TReceiver::First), TNotifyEvent(), false },
        { "both unassigned", TNotifyEvent(), TNotifyEvent(nullptr), true },
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Left == c.Right, c.Equal) << c.What;
        // Checked separately from the line above, since the two operators could disagree.
        EXPECT_EQ(c.Left != c.Right, !c.Equal) << c.What;
    }
}

TEST(MethodEvents, RaisingCallsTheMethodOnItsObjectWithTheArguments)
{
    TReceiver receiver;
    TObject sender;
    TNotifyEvent event(&receiver, &TReceiver::First);
    ASSERT_TRUE(static_cast<bool>(event));
    event(&sender);
    EXPECT_EQ(receiver.FirstCalls, 1);
    EXPECT_EQ(receiver.LastSender, &sender);
    EXPECT_EQ(receiver.SecondCalls, 0);

    TKeyEvent keyEvent(&receiver, &TReceiver::Key);
    std::uint16_t key = 'A';
    // TShiftState is a set of flags and TShiftFlag::Shift one member of it, hence the cast here
    // and HasShift to read it back.
    keyEvent(&sender, key, static_cast<TShiftState>(TShiftFlag::Shift));
    EXPECT_EQ(key, 0) << "the key is passed by reference";
    EXPECT_TRUE(HasShift(receiver.LastShift, TShiftFlag::Shift));
}

TEST(MethodEvents, RaisingAnUnassignedEventDoesNothing)
{
    TNotifyEvent unassigned;
    EXPECT_FALSE(static_cast<bool>(unassigned));
    // Code that raises an event need not test it first: with no handler the call returns and the
    // arguments stay as they were, as the key below shows.
    unassigned(nullptr);
    TKeyEvent unassignedKey;
    std::uint16_t key = 'Q';
    unassignedKey(nullptr, key, 0);
    EXPECT_EQ(key, 'Q');
}

namespace {
// A free function has nowhere to keep state, so its count and sender are globals. The test that
// uses the count sets it to zero first.
int FreeHandlerCalls = 0;
TObject* FreeHandlerSender = nullptr;
void FreeHandler(TObject* sender)
{
    ++FreeHandlerCalls;
    FreeHandlerSender = sender;
}

// A function object with state of its own.
struct TCountingHandler {
    // A pointer, because the event and std::function hold copies of this object; the copies all
    // count into the test's one variable.
    int* Calls;
    void operator()(TObject*) const { ++*Calls; }
};
}

TEST(CallableEvents, AnyCallableIsAHandlerAndGetsTheArguments)
{
    TObject sender;
    int lambdaCalls = 0;
    TObject* lambdaSender = nullptr;
    int objectCalls = 0;
    struct TCase {
        const char* What;
        TNotifyEvent Event;
        // A reference, so that reading it after the call gives the live counter and not its value
        // when the table was built.
        const int& Calls;
    };
    FreeHandlerCalls = 0;
    const TCase cases[] = {
        { "lambda with captures",
            [&lambdaCalls, &lambdaSender](TObject* s) {
                ++lambdaCalls;
                lambdaSender = s;
            },
            lambdaCalls },
        { "free function", &FreeHandler, FreeHandlerCalls },
        { "free function by name", FreeHandler, FreeHandlerCalls },
        { "function object", TCountingHandler { &objectCalls }, objectCalls },
        { "std::function", std::function<void(TObject*)>(TCountingHandler { &objectCalls }), objectCalls },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(static_cast<bool>(c.Event));
        EXPECT_TRUE(c.Event.HoldsCallable());
        EXPECT_EQ(c.Event.Object(), nullptr) << "a callable is no object's method";
        // Two cases share FreeHandlerCalls and two share objectCalls, so the second of each pair
        // starts at 1. Comparing with the count just before the call works for either.
        int before = c.Calls;
        c.Event(&sender);
        EXPECT_EQ(c.Calls, before + 1);
    }
    EXPECT_EQ(lambdaSender, &sender);
    EXPECT_EQ(FreeHandlerSender, &sender);

    // Writes 1 with Shift and 2 without. The 1 expected below therefore shows both that the shift
    // state arrived and that the key can be changed.
    TKeyEvent keyEvent = [](TObject*, std::uint16_t& key, TShiftState shift) { key = HasShift(shift, TShiftFlag::Shift) ? 1 : 2; };
    std::uint16_t key = 'A';
    keyEvent(&sender, key, static_cast<TShiftState>(TShiftFlag::Shift));
    EXPECT_EQ(key, 1) << "the key is passed by reference";
}

// Callables in general have no equality of their own, so events compare by whether they hold the
// same stored callable. Copying an event shares it; making an event from a callable stores a new
// one.
TEST(CallableEvents, ComparedByTheCallableTheyShare)
{
    TReceiver receiver;
    TNotifyEvent lambda = [](TObject*) {};
    TNotifyEvent copyOfLambda = lambda;
    auto handler = [](TObject*) {};
    TNotifyEvent first = handler;
    TNotifyEvent second = handler;
    TNotifyEvent freeFunction = &FreeHandler;
    // Even the same function address gives a separate stored callable, so this event differs from
    // the one above. Code that needs to recognise its handler must keep a copy of the event.
    TNotifyEvent sameFreeFunction = &FreeHandler;
    TNotifyEvent method(&receiver, &TReceiver::First);
    struct TCase {
        const char* What;
        const TNotifyEvent& Left;
        const TNotifyEvent& Right;
        bool Equal;
    };
    const TNotifyEvent unassigned;
    const TCase cases[] = {
        { "an event and itself", lambda, lambda, true },
        { "an event and its copy", lambda, copyOfLambda, true },
        { "two events made from one lambda", first, second, false },
        { "two events made from one free function", freeFunction, sameFreeFunction, false },
        { "a callable and a method", lambda, method, false },
        { "a callable and no handler", lambda, unassigned, false },
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Left == c.Right, c.Equal) << c.What;
        // Equality has to give the same answer with the sides exchanged, which matters where one
        // side is a method or unassigned.
        EXPECT_EQ(c.Right == c.Left, c.Equal) << c.What;
        EXPECT_EQ(c.Left != c.Right, !c.Equal) << c.What;
    }
}

TEST(CallableEvents, EmptyCallablesLeaveTheEventUnassigned)
{
    // Wrapped like any other callable, a null pointer would make the event look assigned. It has
    // to be recognised when the event is made.
    void (*noFunction)(TObject*) = nullptr;
    struct TCase {
        const char* What;
        TNotifyEvent Event;
    };
    const TCase cases[] = {
        { "null function pointer", noFunction },
        { "empty std::function", std::function<void(TObject*)>() },
        { "nullptr", nullptr },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_FALSE(static_cast<bool>(c.Event));
        EXPECT_FALSE(c.Event.HoldsCallable());
        EXPECT_TRUE(c.Event == TNotifyEvent());
        // Must do nothing. Calling the null pointer would be undefined behaviour, and calling the
        // empty std::function would throw std::bad_function_call.
        c.Event(nullptr);
    }
}

TEST(CallableEvents, TheCallableLivesAsLongAsTheLastEventThatHoldsIt)
{
    auto capture = std::make_shared<int>(0);
    std::weak_ptr<int> watch = capture;
    TNotifyEvent event = [capture](TObject*) { ++*capture; };
    // The lambda inside the event is now the sole owner of the integer, so watch tells whether the
    // callable still exists.
    capture.reset();
    {
        TNotifyEvent copy = event;
        // Drops one of the two holders. The callable must stay until the copy lets go as well.
        event = nullptr;
        ASSERT_FALSE(watch.expired()) << "the copy still holds the callable";
        copy(nullptr);
        EXPECT_EQ(*watch.lock(), 1);
        // Moving hands the callable over and leaves copy unassigned. The block then ends and
        // destroys copy, which must not take the callable with it.
        event = std::move(copy);
        EXPECT_FALSE(static_cast<bool>(copy));
    }
    EXPECT_FALSE(watch.expired());
    event = TNotifyEvent();
    EXPECT_TRUE(watch.expired()) << "the callable outlived every event that held it";
}

// An event may be destroyed by the handler it is calling. The call itself must keep the callable
// alive until it returns or throws, and release it afterwards.
TEST(CallableEvents, HandlerThatDropsItsOwnEventRunsToItsEnd)
{
    struct TCase {
        const char* What;
        bool Throws;
    };
    for (TCase c : { TCase { "returning", false }, TCase { "throwing", true } }) {
        SCOPED_TRACE(c.What);
        auto text = std::make_shared<std::string>("kept");
        std::weak_ptr<std::string> watch = text;
        std::string seen;
        auto owner = std::make_unique<TNotifyEvent>();
        *owner = [&owner, &seen, text, c](TObject*) {
            // Destroys the event now being raised. owner is captured by reference, so this is the
            // test's own pointer, which is null from here on.
            owner.reset();
            // Its captures are still there after its event is gone.
            seen = *text;
            if (c.Throws)
                throw std::runtime_error("handler failed");
        };
        text.reset();
        // Refers to the object the handler destroys, so it must not be used after the call.
        TNotifyEvent& event = *owner;
        if (c.Throws)
            EXPECT_THROW(event(nullptr), std::runtime_error);
        else
            event(nullptr);
        EXPECT_EQ(seen, "kept");
        EXPECT_EQ(owner, nullptr);
        // Holds in the throwing case as well: unwinding has to release the call's hold on the
        // callable just as a normal return does.
        EXPECT_TRUE(watch.expired()) << "the callable must go with its call once no event holds it";
    }
}

namespace {
// A form that lets the test press keys on it without a window.
class TKeyedForm : public TForm {
public:
    using TForm::TForm;
    using TForm::WindowKeyDown;
};

// Counts the keys that reach it, which shows whether the form passed them to its active control.
class TKeyCountingPanel : public TPanel {
public:
    using TPanel::TPanel;
    int Keys = 0;

protected:
    void KeyDown(std::uint16_t& key, TShiftState shift) override
    {
        ++Keys;
        TPanel::KeyDown(key, shift);
    }
};
}

TEST(ActiveControl, FormLetsGoOfAControlThatLeavesItWhoeverOwnsIt)
{
    struct TCase {
        const char* What;
        // Takes the active control (or the panel holding it) off the form.
        std::function<void(TKeyedForm& form, TComponent& otherOwner, TPanel* holder, TPanel* active)> Remove;
    };
    const TCase cases[] = {
        { "the control itself is destroyed", [](TKeyedForm&, TComponent&, TPanel*, TPanel* active) { delete active; } },
        { "the panel holding it is destroyed", [](TKeyedForm&, TComponent&, TPanel* holder, TPanel*) { delete holder; } },
        { "the panel holding it moves elsewhere, then goes",
            [](TKeyedForm&, TComponent& otherOwner, TPanel* holder, TPanel*) {
                auto* elsewhere = new TPanel(&otherOwner);
                // The active control leaves the form here while still alive, carried along by its
                // holder. The form must let go now: when elsewhere is deleted, the form is no
                // longer among the control's parents.
                holder->SetParent(elsewhere);
                delete elsewhere;
            } },
    };
    for (const TCase& c : cases) {
        TComponent otherOwner(nullptr);
        TKeyedForm form(nullptr);
        // Both panels are owned by otherOwner, so the form is tied to them through the parent
        // chain alone and cannot rely on ownership to learn that they are going.
        auto* holder = new TPanel(&otherOwner);
        holder->SetParent(&form);
        auto* active = new TKeyCountingPanel(&otherOwner);
        active->SetParent(holder);
        form.SetActiveControl(active);
        form.WindowKeyDown('A', 0);
        // Confirms that keys do reach the control at first; without this the checks after the
        // removal would prove little.
        ASSERT_EQ(active->Keys, 1) << c.What;

        c.Remove(form, otherOwner, holder, active);

        EXPECT_EQ(form.ActiveControl(), nullptr) << c.What;
        // With a stale pointer this key would go to a destroyed control. There is nothing to
        // compare: getting through the call is the check.
        form.WindowKeyDown('A', 0);
    }
}

namespace {
// Notes who heard which key, in order: the form's handler and the active control.
class TKeyRoute : public TObject {
public:
    void FormKeyDown(TObject*, std::uint16_t& key, TShiftState)
    {
        // Noted before FormHandler runs, so the log shows the key as the form received it: 'A' is
        // written as 65 even when the handler then changes it.
        Heard.push_back("form " + std::to_string(key));
        // Some cases set no handler, and calling an empty std::function would throw.
        if (FormHandler)
            FormHandler(key);
    }
    std::vector<std::string> Heard;
    std::function<void(std::uint16_t&)> FormHandler;
};

class TKeyRoutePanel : public TPanel {
public:
    TKeyRoutePanel(TComponent* owner, TKeyRoute& route)
        : TPanel(owner)
        , Route(route)
    {
    }
    // The form's handler writes to the same route, so a single list shows who heard the key first.
    TKeyRoute& Route;

protected:
    void KeyDown(std::uint16_t& key, TShiftState shift) override
    {
        Route.Heard.push_back("control " + std::to_string(key));
        TPanel::KeyDown(key, shift);
    }
};
}

// With preview on, the form's handler runs first and its change to the key carries over: 0 ends
// the route, while 'B' arrives at the control as 66. With preview off, an active control gets the
// key alone, and without one the form does.
TEST(ActiveControl, KeyPreviewLetsTheFormSeeAndChangeTheKeyFirst)
{
    struct TCase {
        const char* What;
        bool KeyPreview;
        bool WithActiveControl;
        std::function<void(std::uint16_t&)> FormHandler;
        std::vector<std::string> Heard;
    };
    const TCase cases[] = {
        { "no preview: the active control alone", false, true, nullptr, { "control 65" } },
        { "preview: the form, then the control", true, true, nullptr, { "form 65", "control 65" } },
        { "preview: the form swallows the key", true, true, [](std::uint16_t& key) { key = 0; }, { "form 65" } },
        { "preview: the form changes the key", true, true, [](std::uint16_t& key) { key = 'B'; },
            { "form 65", "control 66" } },
        { "no active control: the form alone", false, false, nullptr, { "form 65" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Declared before the form because the form's event and the panel both refer to it, so it
        // must be destroyed after them.
        TKeyRoute route;
        route.FormHandler = c.FormHandler;
        TKeyedForm form(nullptr);
        form.OnKeyDown = TKeyEvent(&route, &TKeyRoute::FormKeyDown);
        form.SetKeyPreview(c.KeyPreview);
        auto* control = new TKeyRoutePanel(&form, route);
        control->SetParent(&form);
        // The panel is on the form in either case; what varies is whether it is the active
        // control.
        if (c.WithActiveControl)
            form.SetActiveControl(control);

        form.WindowKeyDown('A', 0);

        EXPECT_EQ(route.Heard, c.Heard);
    }
}

TEST(ActiveControl, FormThatPreviewsAKeyMayBeDestroyedByItsHandler)
{
    // Escape closing a dialog, from the form's handler, with a control active.
    TKeyRoute route;
    auto* form = new TKeyedForm(nullptr);
    form->OnKeyDown = TKeyEvent(&route, &TKeyRoute::FormKeyDown);
    form->SetKeyPreview(true);
    auto* control = new TKeyRoutePanel(form, route);
    control->SetParent(form);
    form->SetActiveControl(control);
    // Leaves the key unchanged, so a zero key cannot be what stops the route. WindowKeyDown has to
    // notice that the form, and the panel it owns, went during the handler.
    route.FormHandler = [form](std::uint16_t&) { delete form; };

    form->WindowKeyDown(VK_ESCAPE, 0);

    EXPECT_EQ(route.Heard, std::vector<std::string> { "form 27" }) << "the key went on into a destroyed form";
}

TEST(Fonts, CopyOfAControlsFontIsAValueOfItsOwn)
{
    TPanel parent(nullptr);
    auto* child = new TPanel(nullptr);
    child->SetParent(&parent);
    ASSERT_TRUE(child->ParentFont());

    // The copy takes the values but not the tie to the control. Otherwise the next line would make
    // the control give up its parent's font.
    TFont copy = child->Font();
    copy.SetHeight(-20);
    EXPECT_TRUE(child->ParentFont()) << "changing a copy changed the control's font state";
    // Still the height inherited from the parent, whose font this test leaves alone.
    EXPECT_EQ(child->Font().Height(), -11);

    delete child;
    copy.SetName("Other"); // would reach the destroyed control
    EXPECT_EQ(copy.Name(), "Other");
}

TEST(Fonts, AssigningAFontToAControlIsAChangeOfThatControl)
{
    TPanel parent(nullptr);
    TPanel other(nullptr);
    other.SetParent(&parent);
    auto* child = new TPanel(nullptr);
    child->SetParent(&parent);
    TFont big;
    big.SetHeight(-24);

    // Font() gives access to the control's own font object. Assigning to it copies the values, and
    // the control must notice and stop following its parent.
    child->Font() = big;
    EXPECT_EQ(child->Font().Height(), -24);
    EXPECT_FALSE(child->ParentFont()) << "the control took a font of its own";

    // The child's font must still report to the child, not to whoever the source belonged to.
    child->Font() = other.Font();
    // The values were copied from other, which still follows the parent. If the tie had been
    // copied as well, this change would switch off other's ParentFont.
    child->Font().SetHeight(-30);
    EXPECT_TRUE(other.ParentFont());
    // Tells the two apart: other follows the parent to -14, while child keeps its own -30.
    parent.Font().SetHeight(-14);
    EXPECT_EQ(other.Font().Height(), -14);
    EXPECT_EQ(child->Font().Height(), -30);
    delete child;
}

namespace {
// A form driven as its window would drive it, without a window.
class TDrivenForm : public TForm {
public:
    using TForm::TForm;
    using TForm::WindowConfigured;
    using TForm::WindowKeyDown;
};

// Handlers kept outside the form, so that what they record can still be read once the form is
// gone.
class TFormHandlers : public TObject {
public:
    void DestroyOnKey(TObject* sender, std::uint16_t&, TShiftState)
    {
        ++Keys;
        // The cast is unchecked: the handler may be set only on a form, and that form must have
        // been made with new.
        delete static_cast<TForm*>(sender);
    }
    // Client must be set before the form is first resized. The width is stored at the moment of
    // the event, since reading it later would not show the order of events.
    void RecordClientWidth(TObject*) { SeenWidth = Client->Width(); }
    int Keys = 0;
    TControl* Client = nullptr;
    int SeenWidth = 0;
};
}

TEST(FormEvents, KeyHandlerMayDestroyItsForm)
{
    TFormHandlers handlers;
    auto* form = new TDrivenForm(nullptr);
    form->OnKeyDown = TKeyEvent(&handlers, &TFormHandlers::DestroyOnKey);
    // The form is gone when this returns, and WindowKeyDown must not touch its members after the
    // handler.
    form->WindowKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(handlers.Keys, 1);
}

TEST(FormEvents, ResizeHandlerSeesTheAlignedChildrenInTheirNewPlace)
{
    TFormHandlers handlers;
    TDrivenForm form(nullptr);
    auto* client = new TPanel(&form);
    client->SetParent(&form);
    client->SetAlign(TAlign::alClient);
    handlers.Client = client;
    form.OnResize = TNotifyEvent(&handlers, &TFormHandlers::RecordClientWidth);

    form.WindowConfigured(10, 10, 500, 400);

    EXPECT_EQ(client->Width(), 500);
    // The handler saw 500, the form's new width, so the children are aligned before OnResize is
    // raised. The check above would pass in either order.
    EXPECT_EQ(handlers.SeenWidth, 500);
}

TEST(Alignment, HiddenAlignedControlsLeaveTheirRoomToTheOthers)
{
    // A 400 by 300 panel with one control of each alignment: top 50 high,
    // bottom 40, left 30 wide, right 20, and the client control in what is left.
    const struct {
        const char* Name;
        TAlign Align;
        // Alignment keeps one dimension and sets the other: the top control keeps its height of 50
        // while its width of 10 becomes 400. The client control keeps neither.
        int Width;
        int Height;
    } aligned[] = { { "top", TAlign::alTop, 10, 50 }, { "bottom", TAlign::alBottom, 10, 40 },
        { "left", TAlign::alLeft, 30, 10 }, { "right", TAlign::alRight, 20, 10 }, { "client", TAlign::alClient, 10, 10 } };
    struct TCase {
        const char* What;
        std::vector<const char*> Hidden;
        std::vector<std::string> Placed; // the shown controls, as left,top width x height
    };
    // Top and bottom take the full width, the sides the height between them, and the client the
    // rest. With all shown that leaves 300 - 50 - 40 = 210 high and 400 - 30 - 20 = 350 wide for
    // the client; with the top hidden the height is 260.
    const TCase cases[] = {
        { "all shown", {},
            { "top 0,0 400x50", "bottom 0,260 400x40", "left 0,50 30x210", "right 380,50 20x210", "client 30,50 350x210" } },
        { "top hidden", { "top" }, { "bottom 0,260 400x40", "left 0,0 30x260", "right 380,0 20x260", "client 30,0 350x260" } },
        { "left and right hidden", { "left", "right" },
            { "top 0,0 400x50", "bottom 0,260 400x40", "client 0,50 400x210" } },
        { "client hidden", { "client" },
            { "top 0,0 400x50", "bottom 0,260 400x40", "left 0,50 30x210", "right 380,50 20x210" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TPanel parent(nullptr);
        parent.SetBounds(0, 0, 400, 300);
        std::vector<std::pair<std::string, TControl*>> controls;
        for (const auto& a : aligned) {
            auto* control = new TControl(&parent);
            // The size is set before the alignment, which takes the dimension it keeps from it.
            control->SetBounds(0, 0, a.Width, a.Height);
            control->SetParent(&parent);
            control->SetAlign(a.Align);
            controls.emplace_back(a.Name, control);
        }
        // Lists the visible controls in the order they were made, so the texts can be compared
        // directly with the table and with an earlier call.
        auto placed = [&] {
            std::vector<std::string> shown;
            for (const auto& [name, control] : controls)
                if (control->Visible())
                    shown.push_back(name + " " + std::to_string(control->Left()) + "," + std::to_string(control->Top())
                        + " " + std::to_string(control->Width()) + "x" + std::to_string(control->Height()));
            return shown;
        };
        const std::vector<std::string> allShown = placed();

        for (const auto& [name, control] : controls)
            if (std::find(c.Hidden.begin(), c.Hidden.end(), std::string_view(name)) != c.Hidden.end())
                control->SetVisible(false);
        EXPECT_EQ(placed(), c.Placed);

        for (const auto& entry : controls)
            entry.second->SetVisible(true);
        // Needs the kept dimensions to survive hiding: a top control that lost its height of 50
        // would not return to the same place.
        EXPECT_EQ(placed(), allShown) << "shown again, each is back in its place";
    }
}

namespace {
// A form whose OnDestroy handler is its own member, as a designer makes it:
// the handler reads state of the derived class and the form's components.
class TFormWithDestroyHandler : public TForm {
public:
    explicit TFormWithDestroyHandler(TComponent* owner, std::vector<std::string>& log)
        : TForm(owner)
        , Log(log)
    {
        Label = "kept until OnDestroy";
        new TPanel(this);
        // The handler uses Label, a member of this class, so it has to run before this class's
        // members are destroyed. Raising it from the TForm destructor would be too late.
        OnDestroy = TNotifyEvent(this, &TFormWithDestroyHandler::FormDestroy);
    }
    void FormDestroy(TObject* sender)
    {
        // The text carries three checks at once: the label is still readable, the components are
        // still there, and the sender is this form. A different sender adds words that no expected
        // text contains.
        Log.push_back(Label + " with " + std::to_string(ComponentCount()) + " component(s)"
            + (sender == this ? "" : " from another sender"));
        // Comes after the entry is logged, so a throwing handler is still seen to have run.
        if (Fail)
            Fail();
    }
    // For other forms that go along with this one. Reading Label makes it depend on this form
    // still being whole when they are destroyed.
    void OtherFormDestroy(TObject* sender)
    {
        Log.push_back(Label + ", " + static_cast<TComponent*>(sender)->Name() + " goes");
    }
    std::vector<std::string>& Log;
    std::string Label;
    std::function<void()> Fail;
};

// A form whose aligned controls report their resizing to the form itself.
// Plain controls raise OnResize without a window.
// Counts the resizes of a form's panels from outside the form, so that one
// heard while the form is being destroyed is counted whatever is left of it.
class TResizeWatch : public TObject {
public:
    void PanelResize(TObject*) { ++Resizes; }
    int Resizes = 0;
};

// A client panel below a top one: taking the top one away grows the client one.
class TFormWatchingItsPanels : public TForm {
public:
    TFormWatchingItsPanels(TComponent* owner, TResizeWatch& watch)
        : TForm(owner)
    {
        SetBounds(0, 0, 400, 300);
        // The order matters to the test that deletes a panel: the client one is first in
        // Controls() and the top one last.
        for (TAlign align : { TAlign::alClient, TAlign::alTop }) {
            auto* panel = new TControl(this);
            panel->SetBounds(0, 0, 100, 50);
            panel->SetParent(this);
            panel->SetAlign(align);
            panel->OnResize = TNotifyEvent(&watch, &TResizeWatch::PanelResize);
        }
        // Aligning the top panel resizes the client panel, whose handler is already set. Starting
        // again from 0 leaves just the resizes after construction.
        watch.Resizes = 0;
    }
};

class TErrorLog : public TObject {
public:
    void Record(TObject*, const Exception& error)
    {
        // Stored before the possible throw, so the message is kept even when the report itself
        // fails.
        Messages.push_back(error.Message());
        if (FailToo)
            throw Exception("the report failed too");
    }
    std::vector<std::string> Messages;
    bool FailToo = false;
};
}

// A form can be destroyed directly, through a base pointer or by an owner at any depth. The log
// lives outside the form, and comparing it with a list of one entry shows both that the handler
// ran once and what it could still see.
TEST(FormEvents, OnDestroyRunsOnceWhileTheFormIsWholeHoweverItIsDestroyed)
{
    const std::string whole = "kept until OnDestroy with 1 component(s)";
    const std::vector<std::pair<const char*, std::function<void(std::vector<std::string>&)>>> ways {
        { "by delete", [](auto& log) { delete new TFormWithDestroyHandler(nullptr, log); } },
        { "as a TComponent*", [](auto& log) {
             TComponent* form = new TFormWithDestroyHandler(nullptr, log);
             delete form;
         } },
        { "by a smart pointer", [](auto& log) { std::make_unique<TFormWithDestroyHandler>(nullptr, log); } },
        { "by its owner", [](auto& log) {
             TComponent owner(nullptr);
             new TFormWithDestroyHandler(&owner, log);
         } },
        { "by its owner's owner", [](auto& log) {
             auto* outer = new TComponent(nullptr);
             // A chain of three: outer owns a plain component, which owns the form. Deleting outer
             // has to reach the handler through both levels.
             new TFormWithDestroyHandler(new TComponent(outer), log);
             delete outer;
         } },
    };
    for (const auto& [way, destroy] : ways) {
        std::vector<std::string> log;
        destroy(log);
        EXPECT_EQ(log, std::vector<std::string> { whole }) << way;
    }
}

// An exception from OnDestroy must not escape the deletion. It goes to Application->OnException
// first; what that cannot take, or fails to handle, is written to standard error with the form's
// name.
TEST(FormEvents, OnDestroyThatThrowsIsReportedAndTheFormStillGoes)
{
    struct TCase {
        const char* Name;
        std::function<void()> Fail;
        bool ReportFails;
        std::vector<std::string> Reported;
        std::string StandardError;
    };
    const std::vector<TCase> cases = {
        { "an exception of ours", [] { throw Exception("cleanup failed"); }, false, { "cleanup failed" }, "" },
        { "one the application's handler cannot take", [] { throw 42; }, false, {},
            "OnDestroy of Doomed: an exception of unknown type\n" },
        { "one whose report fails too", [] { throw Exception("cleanup failed"); }, true, { "cleanup failed" },
            "OnDestroy of Doomed: the report failed too\n" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TErrorLog errors;
        errors.FailToo = c.ReportFails;
        Application->OnException = TExceptionEvent(&errors, &TErrorLog::Record);
        std::vector<std::string> log;
        // Compared with a count taken beforehand, since Application is shared and may own other
        // components.
        const int formsBefore = Application->ComponentCount();
        auto* form = new TFormWithDestroyHandler(Application, log);
        form->SetName("Doomed");
        form->Fail = c.Fail;
        testing::internal::CaptureStderr();
        delete form;
        const std::string standardError = testing::internal::GetCapturedStderr();
        // errors is destroyed at the end of this round, while Application lives on.
        Application->OnException = nullptr;

        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(errors.Messages, c.Reported);
        EXPECT_EQ(standardError, c.StandardError);
        // The failed handler must not stop the form from leaving its owner's list.
        EXPECT_EQ(Application->ComponentCount(), formsBefore);
    }
}

TEST(FormEvents, FormBeingDestroyedNoLongerRealignsItsPanels)
{
    // Taking the top panel away would grow the client panel and call its
    // handler from inside the form's destruction.
    const std::vector<std::pair<const char*, std::function<void(TResizeWatch&)>>> ways {
        { "by delete", [](TResizeWatch& watch) { delete new TFormWatchingItsPanels(nullptr, watch); } },
        { "on the stack", [](TResizeWatch& watch) { TFormWatchingItsPanels onTheStack(nullptr, watch); } },
        { "with its owner", [](TResizeWatch& watch) {
             auto* owner = new TComponent(nullptr);
             new TFormWatchingItsPanels(owner, watch);
             delete owner;
         } },
    };
    for (const auto& [name, destroy] : ways) {
        TResizeWatch watch;
        // The watch outlives the form, so a handler called late in the destruction would still be
        // counted.
        destroy(watch);
        EXPECT_EQ(watch.Resizes, 0) << name;
    }

    TResizeWatch watch;
    TFormWatchingItsPanels form(nullptr, watch);
    // The counterpart of the cases above: it shows that their zero is due to the form going and
    // not to a handler that is never called. The last control is the top panel.
    delete form.Controls().back();
    EXPECT_EQ(watch.Resizes, 1) << "a form that stays realigns as before";
    // With the 50 high top panel gone, the client panel grows from 250 to the form's full 300.
    EXPECT_EQ(form.Controls().front()->Height(), 300);
}

namespace {
// A form whose stored layout is damaged: its constructor throws after the
// form has been inserted into its owner and has made components of its own.
class TFormWithBadLayout : public TForm {
public:
    explicit TFormWithBadLayout(TComponent* owner)
        : TForm(owner)
    {
        new TPanel(this);
        // Width has no value, so reading the layout throws EReadError. By then the panel exists
        // and is owned by the form.
        LoadLayout("object Form1: TForm\n  Width = \n");
    }
};
}

TEST(FormEvents, FormWhoseConstructorThrowsLeavesNothingBehind)
{
    TComponent owner(nullptr);
    // When a constructor throws, its own class's destructor does not run, but that of the finished
    // TForm base does. It has to take the form off the owner's list and destroy the panel.
    EXPECT_THROW(new TFormWithBadLayout(&owner), EReadError);
    EXPECT_EQ(owner.ComponentCount(), 0);

    // The storage of each unmade form is released: 2000 of them would hold
    // well over a megabyte.
    const std::int64_t before = HeapInUseKiB();
    for (int i = 0; i < 2000; ++i)
        EXPECT_THROW(new TFormWithBadLayout(&owner), EReadError);
    // 256 KiB over 2000 attempts is about 131 bytes each, less than a form needs, while leaving
    // room for ordinary changes in the heap.
    EXPECT_LT(HeapInUseKiB() - before, 256);
}

TEST(FormEvents, FormsThatGoWithAFormHearOfItWhileThatFormIsWhole)
{
    // One form owned by the outer one, one only placed on it: both go with
    // it, and their handlers are the outer form's own methods.
    std::vector<std::string> log;
    auto* outer = new TFormWithDestroyHandler(nullptr, log);
    auto* owned = new TForm(outer);
    owned->SetName("Owned");
    // Has outer as its parent but not as its owner, so it is not counted: the panel from the
    // constructor and Owned make the 2 components in the log.
    auto* placed = new TForm(nullptr);
    placed->SetName("Placed");
    placed->SetParent(outer);
    for (TForm* form : { owned, placed })
        form->OnDestroy = TNotifyEvent(outer, &TFormWithDestroyHandler::OtherFormDestroy);

    delete outer;

    // The outer form hears first, with both forms still there, then the owned and the placed one.
    // Label is readable in each entry, so the outer form's members outlast all three calls.
    EXPECT_EQ(log, (std::vector<std::string> { "kept until OnDestroy with 2 component(s)",
                       "kept until OnDestroy, Owned goes", "kept until OnDestroy, Placed goes" }));
}
