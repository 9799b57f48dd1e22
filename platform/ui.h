#pragma once
// The user-interface seams: every message box, question, list choice and modal dialog of the
// program goes through Ui(), every request of a worker thread for the user-interface thread
// goes through Bridge(), and the windows that logic opens without knowing their widgets go
// through Forms(). The program installs the Qt forms at start-up; tests install scripted
// fakes so that no test ever blocks on a window.
//
// This header and its library need QtCore only: the logic libraries link it and nothing with
// widgets (the widget forms are in platform_ui and the folders' *_ui libraries).

#include <atomic>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/awaited.h"
#include "platform/clock.h"

class QDialog;

namespace platform {

enum class MsgIcon { None, Information, Warning, Critical, Question };

// The results of a modal dialog (QDialog::Rejected and Accepted), for code that builds none.
constexpr int kDialogRejected = 0;
constexpr int kDialogAccepted = 1;

class UiSeam {
public:
    virtual ~UiSeam() = default;
    // A box with an OK button; returns when the user closed it. Texts are UTF-8.
    virtual void ShowMessage(const std::string& text, MsgIcon icon) = 0;
    // A box of its own caption, owned by no window (the camera graphs' errors). Where the seam
    // has no such box it is an ordinary message.
    virtual void ShowTitledMessage(const std::string& title, const std::string& text, MsgIcon icon) {
        (void)title;
        ShowMessage(text, icon);
    }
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

// Posts to the QCoreApplication object's thread with queued or blocking-queued calls (inline
// while there is none).
class QtBridge final : public UiBridge {
public:
    bool OnUiThread() const override;
    void Post(std::function<void()> fn) override;
    void Call(std::function<void()> fn) override;
};

// The seams in use; never null before InstallUi/InstallBridge the defaults run fn inline and
// answer boxes with OK, which suits programs without a window.
UiSeam& Ui();
UiBridge& Bridge();
void InstallUi(UiSeam* ui);
void InstallBridge(UiBridge* bridge);

// A modal window that a worker waits for and ends (the connecting dialog and the dial worker),
// shared by both. Once it shows, the window sets windowExists and then ready, and wakes the
// waits; its Cancel only sets cancelRequest once ready is 1 (before that it simply closes). The
// worker ends it through dialogEnd, which the window sets and which is called on the
// user-interface thread only; the worker sets result and then ended. The opener sets abandoned
// when the window has ended without the worker, so the worker stops at its next check.
struct WorkerWindow {
    Awaited<bool> windowExists{false};
    Awaited<int> ready{0};
    Awaited<int> cancelRequest{0};
    Awaited<bool> abandoned{false};
    Awaited<bool> ended{false};
    std::atomic<int> result{0};
    std::function<void(int)> dialogEnd;
};

// The windows that logic opens and a widget library above it builds, and the wait cursor.
// Logic reaches them only through Forms(); the library that builds one installs its form (the
// program at start-up, a widget test in its fixture). A form left empty takes the headless
// course written beside it, which is what programs and tests without windows get.
struct UiForms {
    // The wait cursor over the program's windows (true) and the normal one again (false);
    // calls nest. Headless: nothing. Built by platform_ui.
    std::function<void(bool on)> busyCursor;
    // The modeless message window of common::g_disp_open with its text, and its end.
    // Headless: nothing shows. Built by common_ui.
    std::function<void(const std::string& text)> openMessageWindow;
    std::function<void()> closeMessageWindow;
    // The numbered list choice, run modally through Ui().RunModal: the chosen line's index,
    // -1 for Cancel or no line. Headless: -1. Built by common_ui.
    std::function<int(const std::vector<std::string>& items, int defaultItem)> chooseFromList;
    // An invisible pop-up made and destroyed at once, so the window system repaints what lies
    // under the next dialog. Headless: nothing. Built by common_ui.
    std::function<void()> repaintPopup;
    // The connecting window of a connect in progress, run modally through Ui().RunModal on the
    // user-interface thread until it has ended. Headless: returns at once, so the opener gives
    // the window up and its worker stops. Built by comm_ui.
    std::function<void(const std::shared_ptr<WorkerWindow>& window)> connecting;
    // The file chooser of the open-data-file command, starting in a folder and listing the data
    // files ("*.DAT *.dat") with a proposed name in its name box (none when empty), run modally
    // through Ui().RunModal: the chosen path, or nothing for Cancel. Headless: nothing chosen.
    // Built by review_ui.
    std::function<std::optional<std::string>(const std::string& folder, const std::string& proposedName)> chooseDataFile;
};
// A copy of the forms in use (a form may be replaced while another thread runs one).
UiForms Forms();
void SetForms(UiForms forms);

// The one wait of the program. Waits until done() holds or timeout (program time, through the
// clock seam) has passed, and returns done()'s last value. On the user-interface thread (as the
// bridge tells) the event loop keeps running without user input: windows repaint, timers fire
// and workers' requests are answered, but keys and clicks are held until the wait is over, so
// no command starts in the middle of another. On any other thread the caller blocks on a
// condition variable. done() reads only values that wake the waits when they change (Awaited,
// Completion, a worker's end, awaited.h), so the wait ends the moment it holds; anything else
// would be seen only at a recheck, which runs every WaitRecheck().
// UserInput::Allowed is for a wait that its own modal window must answer (the progress dialog's
// Cancel, with its owner disabled): keys and clicks are delivered then.
enum class UserInput { Held, Allowed };
bool WaitFor(const std::function<bool()>& done, Millis timeout, UserInput input = UserInput::Held);
// The wait for one completion.
bool WaitFor(const Completion& done, Millis timeout, UserInput input = UserInput::Held);
// The real time between two rechecks of a running wait's condition (10 ms). A test sets it far
// beyond its waits to show that a wait ends by its wake alone; zero or less restores the default.
std::chrono::milliseconds WaitRecheck();
void SetWaitRecheck(std::chrono::milliseconds every);
// A pause of the program's time: on the user-interface thread through WaitFor (the window keeps
// painting), elsewhere a plain sleep on the clock seam.
void Pause(Millis duration);

// The caption of every message box: the application's title.
void SetAppTitle(const std::string& title);
std::string AppTitle();

}  // namespace platform
