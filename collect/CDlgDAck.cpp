/*
 * Shows the progress of a receive session and stays open until that session ends. The constructor
 * hooks two callbacks into the shared session, and showEvent then reports the window ready and
 * wakes the waiters. Each progress callback makes Refresh read the counters again, and the end
 * callback leads to EndCollection. Cancel, Esc and closing the window only request a stop.
 */
#include "collect/CDlgDAck.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/startup.h"
#include "platform/ui_qt.h"

namespace collect {

QString ReceiveProgressText(int lines, int expected) {
    if (expected > 0) return QStringLiteral("受信 %1 / %2 行").arg(lines).arg(expected);
    return QStringLiteral("受信 %1 行").arg(lines);
}

CDlgDAck::CDlgDAck(std::shared_ptr<comm::ReceiveSession> session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), session_(std::move(session)) {
    setWindowTitle(QStringLiteral("データ回収処理中"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    setMinimumWidth(platform::DialogUnitsX(fm, 186));
    auto* outer = new QVBoxLayout(this);
    line_ = new QLabel(this);
    platform::SetControlId(line_, 1007);
    line_->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 8);
    line_->setAlignment(Qt::AlignCenter);
    outer->addWidget(line_);
    progress_ = new QLabel(this);
    progress_->setAlignment(Qt::AlignCenter);
    outer->addWidget(progress_);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    outer->addWidget(bar_);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    outer->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &CDlgDAck::reject);

    session_->dialogEnd = [this](int) { EndCollection(); };
    session_->progressChanged = [this] { Refresh(); };
    session_->windowExists = true;
    Refresh();
}

// The callbacks hold a bare this, and the shared session can outlive the dialog, so they are taken
// out here.
CDlgDAck::~CDlgDAck() {
    session_->dialogEnd = nullptr;
    session_->progressChanged = nullptr;
}

void CDlgDAck::DoDataExchange(bool save) {
    if (save)
        lineText_ = line_->text();
    else
        line_->setText(lineText_);
}

void CDlgDAck::ShowLine(const QString& text) {
    lineText_ = text;
    DoDataExchange(false);
}

QString CDlgDAck::ProgressText() const { return progress_->text(); }

void CDlgDAck::Refresh() {
    const int lines = session_->linesStored.load();
    const int expected = session_->expectedLines;
    const QString stamp = QString::fromStdString(session_->lastStamp.Get());
    if (stamp != lineText_) ShowLine(stamp);
    progress_->setText(ReceiveProgressText(lines, expected));
    if (expected > 0) {
        bar_->setRange(0, expected);
        // QProgressBar ignores a value outside its range, so a surplus is held at the end: 121
        // lines of 120 set 120, while the text still shows 121.
        bar_->setValue(lines < expected ? lines : expected);
    } else {
        bar_->setRange(0, 0);  // a busy bar: the count is not known
    }
}

void CDlgDAck::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Set before the wake, so that a woken waiter finds it.
    session_->ready = 1;
    platform::WakeWaiters();
    // A worker that ended before the window showed has its end posted already or lost: end here.
    if (session_->ended.load()) QTimer::singleShot(0, this, [this] { EndCollection(); });
}

// Both the session's callback and the timer of showEvent can come here; ended_ lets the first one
// through. The result is 0 however the transfer went, so the outcome has to be read from the
// session.
void CDlgDAck::EndCollection() {
    if (ended_) return;
    ended_ = true;
    Refresh();
    done(0);
}

void CDlgDAck::OnCancel() {
    // Only the worker ends the dialog: the transfer has to fall silent first.
    comm::RequestReceiveCancel(*session_);
}

// QDialog calls reject() for Esc, so the override keeps that key from closing the dialog early.
void CDlgDAck::reject() { OnCancel(); }

void CDlgDAck::closeEvent(QCloseEvent* e) {
    OnCancel();
    e->ignore();
}

}  // namespace collect
