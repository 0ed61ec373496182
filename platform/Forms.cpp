#include "Forms.h"

#include "ControlProperties.h"
#include "DestructionWatch.h"
#include "LayoutReader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

TForm::TForm(TComponent* owner)
    : TWinControl(owner)
{
    TControl::SetVisible(false);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
}

TForm::~TForm()
{
    TDestructionWatch::Report(FDestroyedDuringKey);
    // Only a form that was not deleted (one on the stack, say) gets here
    // without BeforeDestruction, and it is no longer whole: a handler of its
    // own class can no longer run.
    if (OnDestroy.Object() != static_cast<TObject*>(this))
        RaiseOnDestroy();
}

void TForm::Destroying()
{
    RaiseOnDestroy();
    TWinControl::Destroying();
}

void TForm::RaiseOnDestroy()
{
    if (FOnDestroyRaised)
        return;
    FOnDestroyRaised = true;
    // Nothing can pass an exception out of a delete: the application reports
    // it, and what the application cannot take goes to standard error.
    try {
        try {
            OnDestroy(this);
        } catch (...) {
            if (!Application)
                throw;
            Application->HandleActiveException();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "OnDestroy of %s: %s\n", Name().c_str(), error.what());
    } catch (...) {
        std::fprintf(stderr, "OnDestroy of %s: an exception of unknown type\n", Name().c_str());
    }
}

void TForm::LoadLayout(std::string_view layoutText) { ReadLayout(*this, layoutText); }

void TForm::Show() { SetVisible(true); }

void TForm::Hide() { SetVisible(false); }

void TForm::Close()
{
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

void TForm::SetCaption(const std::string& caption)
{
    TControl::SetCaption(caption);
    if (HandleAllocated())
        WindowSystem().SetWindowTitle(Handle(), caption);
}

void TForm::SetVisible(bool visible)
{
    bool appearing = visible && !Visible();
    TControl::SetVisible(visible);
    if (appearing) {
        // As on the platform modelled, OnShow comes just before the form
        // appears, and only then (not for a Show of a shown form): a host
        // that sets up GL there does so while nothing of it is on the
        // screen yet, and its first frame is what appears.
        try {
            OnShow(this);
        } catch (...) {
            // The form appears all the same, so that the user who reads the
            // message has a window to close.
            ShowUnlessHiddenAgain();
            throw;
        }
        ShowUnlessHiddenAgain();
    } else if (visible) {
        // A shown form comes to the front again.
        WindowSystem().ShowWindow(Handle(), true);
    } else if (HandleAllocated()) {
        WindowSystem().ShowWindow(Handle(), false);
    }
}

void TForm::ShowUnlessHiddenAgain()
{
    // OnShow may have hidden the form again.
    if (Visible())
        WindowSystem().ShowWindow(Handle(), true);
}

TRect TForm::ClientRect() const
{
    if (HandleAllocated())
        return WindowSystem().WindowClientRect(const_cast<TForm*>(this)->Handle());
    return TControl::ClientRect();
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    // Layouts record the resolution they were made at; the screen's may differ.
    int screenPpi = WindowSystemConnected() ? WindowSystem().ScreenPixelsPerInch() : 96;
    if (FPixelsPerInch > 0 && screenPpi != FPixelsPerInch) {
        ScaleBy(screenPpi, FPixelsPerInch);
        FPixelsPerInch = screenPpi;
    }
}

namespace {
TIconImage& ApplicationIcon()
{
    static TIconImage icon;
    return icon;
}
}

void TForm::SetApplicationIcon(const TIconImage& icon) { ApplicationIcon() = icon; }

void TForm::CreateHandle()
{
    TWinControl::CreateHandle();
    if (!ApplicationIcon().Pixels.empty())
        WindowSystem().SetWindowIcon(Handle(), ApplicationIcon());
}

void TForm::WindowCloseRequested() { Close(); }

void TForm::WindowDestroyed()
{
    TWinControl::WindowDestroyed();
    Close();
}

void TForm::WindowKeyDown(TVirtualKey key, TShiftState shift)
{
    // Without an active control the form's handler has the key to itself,
    // and may destroy the form (closing a dialog on Escape): nothing of the
    // form is touched after it.
    if (!FActiveControl) {
        KeyDown(key, shift);
        return;
    }
    if (FKeyPreview) {
        // The form's handler may destroy the form here too.
        bool destroyed = false;
        TDestructionWatch watch(FDestroyedDuringKey, destroyed);
        KeyDown(key, shift);
        if (destroyed || key == 0)
            return;
    }
    if (FActiveControl)
        FActiveControl->PerformKeyDown(key, shift);
}

void TForm::Notification(TComponent* component, bool removing)
{
    TWinControl::Notification(component, removing);
    if (removing && component == FActiveControl)
        FActiveControl = nullptr;
}

void TForm::ControlRemoving(TControl* control)
{
    for (TControl* c = FActiveControl; c; c = c->Parent())
        if (c == control) {
            FActiveControl = nullptr;
            break;
        }
    TWinControl::ControlRemoving(control);
}

namespace {
namespace P = ControlProperties;
}

DEFINE_CLASS_INFO(TForm, TWinControl,
    .Create = CreateComponent<TForm>,
    .Properties = {
        P::Caption(),
        P::Color(std::nullopt),
        P::Font([](const TControl&) { return true; }),
        BooleanProperty("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview, false),
        BooleanProperty("OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder),
        IntegerProperty("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch, { .MinValue = 1, .MaxValue = 4800 }),
        IntegerProperty("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight),
        P::OnResize(),
        EventProperty("OnCreate", &TForm::OnCreate),
        EventProperty("OnDestroy", &TForm::OnDestroy),
        EventProperty("OnKeyDown", &TForm::FOnKeyDown),
        EventProperty("OnShow", &TForm::OnShow),
    })

TApplication::TApplication(TComponent* owner)
    : TComponent(owner)
{
}

TApplication::~TApplication()
{
    OnIdle = nullptr;
    DestroyComponents();
    CloseWindowSystem();
}

void TApplication::Initialize()
{
    TWindowSystem& ws = WindowSystem();
    if (FTitle.empty())
        FTitle = ws.ProgramName();
}

void TApplication::HandleActiveException()
{
    try {
        throw;
    } catch (const Exception& error) {
        HandleException(this, error);
    } catch (const std::exception& error) {
        HandleException(this, Exception(error.what()));
    }
}

inline bool TApplication::Idle()
{
    bool done = true;
    // Raised in place: a handler that replaces OnIdle (or clears it) while
    // it runs has been called by then, and a callable one keeps itself
    // until it returns.
    try {
        OnIdle(this, done);
    } catch (...) {
        // Done keeps what the handler left in it: a handler that had
        // asked to be called again is called again at once.
        HandleActiveException();
    }
    return done;
}

void TApplication::Run()
{
    // The system's own modal loops (a window being moved or sized on
    // Windows) keep the idle event going while this loop waits for them.
    WindowSystem().SetModalLoopIdle([this] { return Idle(); });
    if (FMainForm) {
        try {
            FMainForm->Show();
        } catch (...) {
            HandleActiveException();
        }
    }
    while (!FTerminated)
        HandleMessage();
    if (WindowSystemConnected())
        WindowSystem().SetModalLoopIdle(nullptr);
}

// This is the frame loop of a rendering panel: one pass per frame, so it is
// kept to the queue check, the idle call and the wait in one function.
void TApplication::HandleMessage(int idleWaitLimitMs)
{
    TWindowSystem& ws = WindowSystem();
    try {
        if (ws.EventsPending()) {
            ws.DispatchNextEvent();
            return;
        }
        bool done = Idle();
        if (done && !FTerminated)
            ws.WaitForEvents(idleWaitLimitMs);
    } catch (...) {
        HandleActiveException();
    }
}

void TApplication::ProcessMessages()
{
    TWindowSystem& ws = WindowSystem();
    while (ws.EventsPending()) {
        try {
            ws.DispatchNextEvent();
        } catch (...) {
            HandleActiveException();
        }
    }
}

void TApplication::HandleException(TObject* sender, const Exception& error)
{
    (void)sender;
    if (OnException) {
        OnException(this, error);
        return;
    }
    ShowException(error);
}

void TApplication::ShowException(const Exception& error)
{
    std::fprintf(stderr, "%s: %s\n", FTitle.empty() ? "error" : FTitle.c_str(), error.Message().c_str());
    std::fflush(stderr);
    if (WindowSystemConnected())
        WindowSystem().ShowMessageWindow(FTitle, error.Message());
}

void TApplication::Notification(TComponent* component, bool removing)
{
    TComponent::Notification(component, removing);
    if (removing && component == FMainForm)
        FMainForm = nullptr;
}

DEFINE_CLASS_INFO(TApplication, TComponent)

namespace {
// The application object lives from before main to after it, like the
// platform's global; destroying it destroys every form it owns.
struct TApplicationLifetime {
    TApplicationLifetime() { Application = new TApplication(nullptr); }
    ~TApplicationLifetime()
    {
        delete Application;
        Application = nullptr;
    }
};
}

TApplication* Application = nullptr;
static TApplicationLifetime ApplicationLifetime;

namespace {
const TClassRegistration FormRegistration(TForm::StaticClassInfo());
}
