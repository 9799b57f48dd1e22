#include "common/CProgressDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "platform/awaited.h"
#include "platform/startup.h"
#include "platform/ui_qt.h"

namespace common {
namespace {

constexpr platform::Millis kPumpInterval{100};

// Dialog-unit rectangle of a control on the dialog font.
void Place(QWidget* w, const QFontMetrics& fm, int x, int y, int cx, int cy) {
    w->setGeometry(platform::DialogUnitsX(fm, x), platform::DialogUnitsY(fm, y), platform::DialogUnitsX(fm, cx),
                   platform::DialogUnitsY(fm, cy));
}

// One pass of the event loop through the program's one user-interface wait: a call queued
// behind what is pending ends it, so the dialog repaints and takes its clicks and the work goes
// on at once. User input is let through, so a click on Cancel reaches the dialog (its owner is
// disabled while it shows, so nothing else can start).
void RunEventLoopOnce() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Shared with the queued call, which may run after a wait that gave up.
    auto passed = std::make_shared<platform::Completion>();
    QTimer::singleShot(0, app, [passed] { passed->Set(); });
    platform::WaitFor(*passed, std::chrono::milliseconds(50), platform::UserInput::Allowed);
}

}  // namespace

QString ProgressCaption(int captionId) {
    return captionId == CProgressDlg::kDefaultCaptionId ? QStringLiteral("処理中") : QString();
}

CProgressDlg::CProgressDlg(int captionId)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      captionId_(captionId != 0 ? captionId : kDefaultCaptionId) {
    setModal(false);
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    const QFontMetrics fm(font());
    setFixedSize(platform::DialogUnitsX(fm, 186), platform::DialogUnitsY(fm, 79));

    status_ = new QLabel(QStringLiteral("データファイルの読み取り中..."), this);
    platform::SetControlId(status_, kIdStatus);
    Place(status_, fm, 7, 7, 172, 10);
    percent_ = new QLabel(QStringLiteral(" 0 %"), this);
    platform::SetControlId(percent_, kIdPercent);
    Place(percent_, fm, 7, 21, 60, 10);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    platform::SetControlId(bar_, kIdBar);
    Place(bar_, fm, 7, 33, 172, 12);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel_, kIdCancel);
    // Enter on the focused button must not cancel: only a press of the button does.
    cancel_->setAutoDefault(false);
    cancel_->setDefault(false);
    Place(cancel_, fm, 68, 55, 50, 14);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

CProgressDlg::~CProgressDlg() {
    if (created_) DestroyWindow();
}

bool CProgressDlg::Create(QWidget* owner) {
    if (created_) return false;
    QWidget* top = owner ? owner->window() : platform::DialogParent();
    if (top == this) top = nullptr;
    owner_ = top;
    ownerDisabled_ = false;
    if (top && top->isEnabled()) {
        top->setEnabled(false);
        ownerDisabled_ = true;
    }
    OnInitDialog();
    // Not a child of the owner: a disabled parent would disable this window and its button too.
    winId();
    if (top && windowHandle() && top->windowHandle()) windowHandle()->setTransientParent(top->windowHandle());
    show();
    raise();
    created_ = true;
    pumpedOnce_ = false;
    return true;
}

bool CProgressDlg::DestroyWindow() {
    if (!created_) return false;
    if (ownerDisabled_ && owner_) owner_->setEnabled(true);
    ownerDisabled_ = false;
    owner_ = nullptr;
    hide();
    created_ = false;
    return true;
}

void CProgressDlg::OnInitDialog() {
    bar_->setRange(lower_, upper_);
    pos_ = lower_;
    bar_->setValue(pos_);
    setWindowTitle(ProgressCaption(captionId_));
}

QString CProgressDlg::PercentFor(int pos, int lower, int upper) {
    if (upper == lower) return QStringLiteral("0%");
    int p = static_cast<int>(static_cast<long long>(pos - lower) * 100 / (upper - lower));
    if (p != 100) p %= 100;
    return QString::asprintf("%d%c", p, '%');
}

void CProgressDlg::ShowPercent(int pos) {
    const QString text = PercentFor(pos, lower_, upper_);
    if (percent_->text() != text) percent_->setText(text);
}

int CProgressDlg::SetPos(int pos) {
    const int old = pos_;
    // The bar holds its position inside its range, as the progress control does.
    pos_ = std::clamp(pos, lower_, upper_);
    bar_->setValue(pos_);
    ShowPercent(pos);
    ProcessPendingMessages();
    return old;
}

int CProgressDlg::SetStep(int step) {
    const int old = step_;
    step_ = step;
    return old;
}

int CProgressDlg::StepIt() {
    const int old = pos_;
    const int range = upper_ - lower_;
    int next = pos_ + step_;
    // Past either end the bar starts over from the other one.
    if (range > 0 && (next > upper_ || next < lower_)) next = lower_ + ((next - lower_) % range + range) % range;
    pos_ = std::clamp(next, lower_, upper_);
    bar_->setValue(pos_);
    ShowPercent(old + step_);
    ProcessPendingMessages();
    return old;
}

bool CProgressDlg::CheckCancelButton() {
    ProcessPendingMessages();
    const bool cancelled = cancelled_;
    cancelled_ = false;
    return cancelled;
}

QString CProgressDlg::PercentText() const { return percent_->text(); }
QString CProgressDlg::StatusText() const { return status_->text(); }

void CProgressDlg::ProcessPendingMessages() {
    platform::Clock& clock = platform::GetClock();
    const platform::Millis now = clock.Now();
    const QString shown = percent_->text();
    if (pumpedOnce_ && shown == pumpedPercent_ && now - lastPump_ < kPumpInterval) return;
    pumpedOnce_ = true;
    pumpedPercent_ = shown;
    lastPump_ = now;
    RunEventLoopOnce();
}

void CProgressDlg::accept() {}
void CProgressDlg::reject() {}

void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: event->accept(); return;
        default: QDialog::keyPressEvent(event);
    }
}

// The window goes only when the loop's owner takes it down.
void CProgressDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace common
