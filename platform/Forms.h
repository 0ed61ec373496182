/// \file
/// Forms (top-level windows read from stored layouts) and the application
/// object with its message loop.
#pragma once

#include "Controls.h"
#include "SysUtils.h"

#include <string>
#include <string_view>

/// A top-level window, its contents read from a stored layout
/// (LoadLayout) or made in code; Application->CreateForm makes one.
class TForm : public TWinControl {
public:
    /// A hidden form owned by owner (the application, for CreateForm).
    explicit TForm(TComponent* owner);
    ~TForm() override;

    /// Reads a stored layout into this form: its own properties and the
    /// components it describes, owned by the form.
    void LoadLayout(std::string_view layoutText);

    /// Makes the form visible: OnShow comes just before it appears.
    void Show();
    /// Makes the form invisible; it and its controls stay.
    void Hide();
    /// Closing the main form ends the application's loop; another form hides.
    void Close();

    /// The control of the form that has the keyboard focus; null for none.
    TWinControl* ActiveControl() const { return FActiveControl; }
    /// Sets the control that has the keyboard focus.
    void SetActiveControl(TWinControl* control) { FActiveControl = control; }
    /// Whether the form's OnKeyDown hears a key before the active control
    /// (which does not, if the handler sets the key to 0).
    bool KeyPreview() const { return FKeyPreview; }
    /// Sets KeyPreview.
    void SetKeyPreview(bool preview) { FKeyPreview = preview; }
    /// The resolution the layout was made at (96 by default); once it is
    /// read the form is scaled to the screen's, which this then holds.
    int PixelsPerInch() const { return FPixelsPerInch; }
    /// Sets PixelsPerInch.
    void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi; }
    /// The designer's text height (stored, not used for drawing).
    int TextHeight() const { return FTextHeight; }
    /// Sets TextHeight.
    void SetTextHeight(int height) { FTextHeight = height; }
    /// Stored for layouts that name it; it changes nothing.
    bool OldCreateOrder() const { return FOldCreateOrder; }
    /// Sets OldCreateOrder.
    void SetOldCreateOrder(bool old) { FOldCreateOrder = old; }

    /// The caption is the window's title.
    void SetCaption(const std::string& caption) override;
    /// Shows or hides the form's window.
    void SetVisible(bool visible) override;
    /// The window's area inside its frame, at the origin.
    TRect ClientRect() const override;
    /// After a layout has been read: scales the form from PixelsPerInch to
    /// the screen's resolution.
    void Loaded() override;

    /// Raised by CreateForm once the form is made (and its layout read).
    TNotifyEvent OnCreate;
    /// Raised each time the form is about to appear; calling the panel's
    /// InitGl here gives the first frame with the form.
    TNotifyEvent OnShow;
    /// Raised when the form is being destroyed, before its owned forms go.
    TNotifyEvent OnDestroy;
    /// A key pressed while no control of the form is active, or any key
    /// first with KeyPreview.
    TKeyEvent& OnKeyDown = FOnKeyDown;

    /// The icon every form shows; a program sets it once at start-up.
    static void SetApplicationIcon(const TIconImage& icon);

    /// The class's published properties and events, by name, for layouts.
    DECLARE_CLASS_INFO();

protected:
    /// A form is a top-level window.
    bool IsTopLevel() const override { return true; }
    /// Makes the form's window, with the application's icon.
    void CreateHandle() override;
    /// The user asked to close the window: Close.
    void WindowCloseRequested() override;
    /// A form whose window another program destroyed is closed, as if the
    /// user had closed it: the main form's ends the application's loop.
    void WindowDestroyed() override;
    /// A key for the form's window: OnKeyDown (see KeyPreview), then the
    /// active control's.
    void WindowKeyDown(TVirtualKey key, TShiftState shift) override;
    /// Forgets the active control when it goes.
    void Notification(TComponent* component, bool removing) override;
    /// OnDestroy runs here, before the form's owned and child forms hear of
    /// their end: a handler of any of them may still reach the others.
    void Destroying() override;
    /// The active control may be owned by anyone: leaving the form is what counts.
    void ControlRemoving(TControl* control) override;

private:
    void RaiseOnDestroy();
    void ShowUnlessHiddenAgain();

    TWinControl* FActiveControl = nullptr;
    bool FKeyPreview = false;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FOnDestroyRaised = false;
    bool FOldCreateOrder = false;
    // Where the destructor reports, while the form's handler has a previewed key.
    bool* FDestroyedDuringKey = nullptr;
};

/// The program's application object, `Application`: it owns the forms,
/// runs the message loop and handles the exceptions handlers let out.
class TApplication : public TComponent {
public:
    /// The application object; a program uses the one Application points at.
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    /// Connects to the window system; a missing display raises
    /// EWindowSystemError naming it.
    void Initialize();

    /// Creates a form owned by the application; the first one becomes the main form.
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

    /// Shows the main form and runs the loop until Terminate (closing the main form).
    void Run();
    /// Ends Run after the current turn of the loop.
    void Terminate() { FTerminated = true; }
    /// Whether Terminate was called (or the main form closed).
    bool Terminated() const { return FTerminated; }
    /// Lets Run be entered again (tests run several loops in one process).
    void ResetTerminated() { FTerminated = false; }

    /// One turn of the loop: an event if one waits, else the idle step, which
    /// sleeps until the next event when the idle handler leaves Done true (at
    /// most idleWaitLimitMs where that is not -1).
    void HandleMessage(int idleWaitLimitMs = -1);
    /// Handles every waiting event without idling.
    void ProcessMessages();

    /// Sends an exception to OnException when assigned, else shows it.
    void HandleException(TObject* sender, const Exception& error);
    /// Writes "TITLE: message" to standard error and, where a window
    /// manager runs (someone can dismiss it), shows it in a modal message window.
    void ShowException(const Exception& error);
    /// Inside a catch block: hands the exception being handled to
    /// HandleException; anything that is not an exception of ours or of the
    /// standard library goes on up.
    void HandleActiveException();

    /// The first form CreateForm made; null before.
    TForm* MainForm() const { return FMainForm; }
    /// The program's name, the title of its messages.
    const std::string& Title() const { return FTitle; }
    /// Sets Title.
    void SetTitle(const std::string& title) { FTitle = title; }

    /// Raised whenever no event waits; a handler that leaves Done true lets
    /// the loop sleep until the next event. A panel's InitGl assigns it.
    TIdleEvent OnIdle;
    /// Takes the exceptions handlers let out, instead of ShowException.
    TExceptionEvent OnException;

    /// The class's published properties and events, by name, for layouts.
    DECLARE_CLASS_INFO();

protected:
    /// Forgets the main form when it goes.
    void Notification(TComponent* component, bool removing) override;

private:
    /// Raises OnIdle once; returns whether Done stayed true. Inlined into
    /// HandleMessage, where it runs once a frame.
    [[gnu::always_inline]] inline bool Idle();

    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    std::string FTitle;
};

/// The process's application object: made before main runs, destroyed at
/// exit (with every form it owns) before the window-system connection closes.
extern TApplication* Application;
