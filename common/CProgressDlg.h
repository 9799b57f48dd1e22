#pragma once
// The modeless progress window of the long loops that run on the user-interface thread
// (filling a data list, loading months of data, grabbing a still picture): a status line, the
// percent text, the bar and Cancel. The loop creates it, advances it and asks it whether
// Cancel was pressed; those calls let the event loop run, so the window repaints and the
// button works without a worker thread. The owner window is disabled while it exists.
//
// The event loop runs at most once for each change of the percent shown, and otherwise only
// when 100 ms of the program's time have passed since it last ran: a pass per row would make a
// list of 10,000 rows take minutes, and a loop stuck on one slow step still sees Cancel.
// Timers and posted calls run inside the caller's loop; callers must tolerate that.

#include <QDialog>
#include <QPointer>
#include <QString>

#include "platform/clock.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace common {

class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultCaptionId = 107;

    // The caption comes from the string of captionId (0: 107 "処理中"). No window yet.
    explicit CProgressDlg(int captionId = 0);
    ~CProgressDlg() override;

    // Disables the top-level window of owner (the active window when null) if it is enabled,
    // and shows the window above it. False when the window exists already.
    bool Create(QWidget* owner = nullptr);
    // Enables the owner again if Create disabled it, and takes the window down. False when
    // there is no window.
    bool DestroyWindow();
    bool created() const { return created_; }

    // Sets the bar (held in lower..upper) and the percent text from pos; returns the old
    // position.
    int SetPos(int pos);
    // Sets the step; returns the old one.
    int SetStep(int step);
    // Advances by one step, starting again from lower past upper, and shows the percent of
    // old position + step; returns the old position.
    int StepIt();
    // True once for each Cancel press since the last call.
    bool CheckCancelButton();

    int pos() const { return pos_; }
    int step() const { return step_; }
    QString PercentText() const;
    QString StatusText() const;
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* bar() const { return bar_; }

    // The percent text of a position in lower..upper: p = (pos - lower) x 100 / (upper - lower),
    // taken modulo 100 unless it is 100, followed by '%'.
    static QString PercentFor(int pos, int lower, int upper);

    // The controls' ids.
    static constexpr int kIdBar = 1003;
    static constexpr int kIdPercent = 1004;
    static constexpr int kIdStatus = 1005;
    static constexpr int kIdCancel = 2;

public slots:
    // Enter and Esc neither close nor cancel; only the button cancels.
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    void ShowPercent(int pos);
    // Lets the event loop run when the percent shown changed or 100 ms passed since it last ran.
    void ProcessPendingMessages();

    QLabel* status_ = nullptr;
    QLabel* percent_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int captionId_ = kDefaultCaptionId;
    int lower_ = 0;
    int upper_ = 100;
    int step_ = 10;
    int pos_ = 0;
    bool cancelled_ = false;
    bool created_ = false;
    QPointer<QWidget> owner_;
    bool ownerDisabled_ = false;
    QString pumpedPercent_;
    platform::Millis lastPump_{0};
    bool pumpedOnce_ = false;
};

// The caption of a string id of the progress window ("" for an id it does not know).
QString ProgressCaption(int captionId);

}  // namespace common
