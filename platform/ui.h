#pragma once
// The user-interface seams: every message box, question, list choice and modal dialog of the
// program goes through Ui(), and every request of a worker thread for the user-interface thread
// goes through Bridge(). The program installs the Qt forms at start-up; tests install scripted
// fakes so that no test ever blocks on a window.

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"

class QDialog;

namespace platform {

enum class MsgIcon { None, Information, Warning, Critical, Question };

class UiSeam {
public:
    virtual ~UiSeam() = default;
    // A box with an OK button; returns when the user closed it. Texts are UTF-8.
    virtual void ShowMessage(const std::string& text, MsgIcon icon) = 0;
    // OK/Cancel with the question icon: true for OK, false for Cancel or Esc.
    virtual bool AskOkCancel(const std::string& text) = 0;
    // Yes/No/Cancel (for confirmations that offer all three): 1 yes, 0 no, -1 cancel.
    virtual int AskYesNoCancel(const std::string& text) = 0;
    // Runs a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int RunModal(QDialog& dialog) = 0;
};

class UiBridge {
public:
    virtual ~UiBridge() = default;
    virtual bool OnUiThread() const = 0;
    // Runs fn on the user-interface thread later; the caller goes on at once.
    virtual void Post(std::function<void()> fn) = 0;
    // Runs fn on the user-interface thread and waits for it (at once when already there).
    // Only for callers that the user-interface thread never waits for.
    virtual void Call(std::function<void()> fn) = 0;
};

// The seams in use; never null before InstallUi/InstallBridge the defaults run fn inline and
// answer boxes with OK, which suits programs without a window.
UiSeam& Ui();
UiBridge& Bridge();
void InstallUi(UiSeam* ui);
void InstallBridge(UiBridge* bridge);

// The one wait of the program. Waits until done() holds or timeout (program time, through the
// clock seam) has passed, and returns done()'s last value. On the user-interface thread (as the
// bridge tells) the event loop keeps running without user input: windows repaint, timers fire
// and workers' requests are answered, but keys and clicks are held until the wait is over, so
// no command starts in the middle of another. On any other thread the caller blocks on a
// condition variable. Whoever changes what a wait waits for calls WakeWaiters(); a change
// made without it is still seen within 10 ms.
// UserInput::Allowed is for a wait that its own modal window must answer (the progress dialog's
// Cancel, with its owner disabled): keys and clicks are delivered then.
enum class UserInput { Held, Allowed };
bool WaitFor(const std::function<bool()>& done, Millis timeout, UserInput input = UserInput::Held);
// A pause of the program's time: on the user-interface thread through WaitFor (the window keeps
// painting), elsewhere a plain sleep on the clock seam.
void Pause(Millis duration);
// Makes every running WaitFor test its condition now (from any thread).
void WakeWaiters();

// The caption of every message box: the application's title.
void SetAppTitle(const std::string& title);
std::string AppTitle();

}  // namespace platform
