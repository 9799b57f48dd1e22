// The main frame's 1 s and 0.5 s timers with the periodic work they drive, and the closing of
// the window (which waits for a link that connects or disconnects).
#include "app/CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>

#include "app/CZelView.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "app/shellhooks.h"
#include "common/datetime.h"
#include "common/displaystate.h"
#include "platform/hooks.h"
#include "platform/ui.h"

namespace app {
namespace {

using common::Display;

constexpr int kTimerTick = 1;
constexpr int kTimerHalf = 100;
const char* kTimerError = "タイマー作成エラー";

}  // namespace

int CMainFrame::StartTimers() {
    timer1_.setTimerType(Qt::PreciseTimer);
    timer100_.setTimerType(Qt::PreciseTimer);
    connect(&timer1_, &QTimer::timeout, this, [this] { OnTimer(kTimerTick); });
    connect(&timer100_, &QTimer::timeout, this, [this] { OnTimer(kTimerHalf); });
    timer1_.start(1000);
    if (!timer1_.isActive()) {
        platform::Ui().ShowMessage(kTimerError, platform::MsgIcon::Warning);
        return -1;
    }
    timer100_.start(500);
    if (!timer100_.isActive()) {
        platform::Ui().ShowMessage(kTimerError, platform::MsgIcon::Warning);
        return -1;
    }
    return 0;
}

void CMainFrame::OnTimer(int timerId) {
    const ShellHooks& h = Hooks();
    platform::CallHook(h.updatePlaybackPosition);
    UpdateReadoutBars();
    if (timerId == kTimerHalf) return;
    RefreshDataListIfRequested();
    ApplyDisplayLayout();
    UpdateInfoBar();
    UpdateToolbarForMode();
    common::RefreshCurrentTime();
    platform::CallHook(h.sendGpsTestSentence);
    platform::CallHook(h.runTimerHook);
    platform::CallHook(h.startPollThread);
}

void CMainFrame::RefreshDataListIfRequested() {
    if (!common::TakeRequest(Display().dataListRequest)) return;
    if (Display().displayMode.load() == common::kModeDataList) Commands().InvokeHandler(kCmdShowDataList);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A close while the link connects or disconnects (the window system's close, or a
    // termination signal, both reach the window during the link's pauses) waits for it to end.
    const auto& busy = Hooks().linkBusy;
    if (busy && busy()) {
        event->ignore();
        if (!closeRetry_.isActive()) closeRetry_.start();
        return;
    }
    OnDestroy();
    event->accept();
    // The frame's close ends the program, whatever other window is still up; the request is
    // queued so that the frame has gone first.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

void CMainFrame::RetryClose() {
    const auto& busy = Hooks().linkBusy;
    if (busy && busy()) return;
    closeRetry_.stop();
    if (!destroyed_) close();
}

void CMainFrame::OnDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // Closing while connected disconnects first (fan off, hang-up).
    Commands().InvokeHandler(kCmdDisconnect);
    timer1_.stop();
    timer100_.stop();
    updateTimer_.stop();
    closeRetry_.stop();
    decorationTimer_.stop();
    if (view_) view_->OnDestroy();
}

}  // namespace app
