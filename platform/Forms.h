// Forms (top-level windows read from stored layouts) and the application
// object with its message loop.
#pragma once

#include "Controls.h"
#include "SysUtils.h"

#include <string>
#include <string_view>

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Reads a stored layout into this form: its own properties and the
    // components it describes, owned by the form.
    void LoadLayout(std::string_view layoutText);

    void Show();
    void Hide();
    // Closing the main form ends the application's loop; another form hides.
    void Close();

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control) { FActiveControl = control; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool preview) { FKeyPreview = preview; }
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int height) { FTextHeight = height; }
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool old) { FOldCreateOrder = old; }

    void SetCaption(const std::string& caption) override;
    void SetVisible(bool visible) override;
    TRect ClientRect() const override;
    void Loaded() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnDestroy;
    TKeyEvent& OnKeyDown = FOnKeyDown;

    // The icon every form shows; a program sets it once at start-up.
    static void SetApplicationIcon(const TIconImage& icon);

    DECLARE_CLASS_INFO();

protected:
    bool IsTopLevel() const override { return true; }
    void CreateHandle() override;
    void WindowCloseRequested() override;
    // A form whose window another program destroyed is closed, as if the
    // user had closed it: the main form's ends the application's loop.
    void WindowDestroyed() override;
    void WindowKeyDown(TVirtualKey key, TShiftState shift) override;
    void Notification(TComponent* component, bool removing) override;
    // OnDestroy runs here, before the form's owned and child forms hear of
    // their end: a handler of any of them may still reach the others.
    void Destroying() override;
    // The active control may be owned by anyone: leaving the form is what counts.
    void ControlRemoving(TControl* control) override;

private:
    void RaiseOnDestroy();

    TWinControl* FActiveControl = nullptr;
    bool FKeyPreview = false;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FOnDestroyRaised = false;
    bool FOldCreateOrder = false;
    // Where the destructor reports, while the form's handler has a previewed key.
    bool* FDestroyedDuringKey = nullptr;
};

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // Connects to the window system; a missing display raises
    // EWindowSystemError naming it.
    void Initialize();

    // Creates a form owned by the application; the first one becomes the main form.
    template <class F>
    void CreateForm(F*& reference)
    {
        reference = nullptr;
        auto* form = new F(this);
        reference = form;
        if (!FMainForm)
            FMainForm = form;
        form->OnCreate(form);
    }

    // Shows the main form and runs the loop until Terminate (closing the main form).
    void Run();
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // Lets Run be entered again (tests run several loops in one process).
    void ResetTerminated() { FTerminated = false; }

    // One turn of the loop: an event if one waits, else the idle step, which
    // sleeps until the next event when the idle handler leaves Done true (at
    // most idleWaitLimitMs where that is not -1).
    void HandleMessage(int idleWaitLimitMs = -1);
    // Handles every waiting event without idling.
    void ProcessMessages();

    // Sends an exception to OnException when assigned, else shows it.
    void HandleException(TObject* sender, const Exception& error);
    // Writes the message to standard error and shows it in a modal message window.
    void ShowException(const Exception& error);
    // Inside a catch block: hands the exception being handled to
    // HandleException; anything that is not an exception of ours or of the
    // standard library goes on up.
    void HandleActiveException();

    TForm* MainForm() const { return FMainForm; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }

    TIdleEvent OnIdle;
    TExceptionEvent OnException;

    DECLARE_CLASS_INFO();

protected:
    void Notification(TComponent* component, bool removing) override;

private:
    // Raises OnIdle once; returns whether Done stayed true. Inlined into
    // HandleMessage, where it runs once a frame.
    [[gnu::always_inline]] inline bool Idle();

    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    std::string FTitle;
};

// The process's application object: made before main runs, destroyed at
// exit (with every form it owns) before the window-system connection closes.
extern TApplication* Application;
