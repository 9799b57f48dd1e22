#include "comm/CDlgCnct.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace comm {

CDlgCnct::CDlgCnct(std::shared_ptr<platform::WorkerWindow> session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), session_(std::move(session)) {
    setWindowTitle(QString::fromStdString(platform::AppTitle()));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    setFixedSize(platform::DialogUnitsX(fm, 186), platform::DialogUnitsY(fm, 58));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    auto* icon = new QLabel(this);
    QIcon appIcon = QApplication::windowIcon();
    if (appIcon.isNull()) appIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon->setPixmap(appIcon.pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("通信回線接続中．．．"), this);
    platform::SetControlId(text, 1082);
    row->addWidget(icon);
    row->addWidget(text, 1);
    outer->addLayout(row);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    outer->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &CDlgCnct::reject);
    session_->dialogEnd = [this](int r) { EndWait(r); };
}

CDlgCnct::~CDlgCnct() { session_->dialogEnd = nullptr; }

void CDlgCnct::OnInitDialog() {
    session_->windowExists = true;
    session_->ready = 1;  // the dial worker waits for this
}

void CDlgCnct::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
}

void CDlgCnct::OnCancel() {
    // Until the worker waits for this dialog, Cancel closes it as usual; afterwards only the
    // worker may end it, at its next cancel check.
    if (session_->ready.load() != 1) {
        QDialog::reject();
        return;
    }
    session_->cancelRequest = 1;
}

void CDlgCnct::reject() { OnCancel(); }

void CDlgCnct::EndWait(int result) {
    session_->ready = 0;
    session_->result = result;
    session_->ended = true;
    done(result);
}

int CDlgCnct::ReadyFlag() const { return session_->ready.load(); }
int CDlgCnct::CancelRequestFlag() const { return session_->cancelRequest.load(); }

void InstallWindowForms() {
    platform::UiForms forms = platform::Forms();
    forms.connecting = [](const std::shared_ptr<platform::WorkerWindow>& session) {
        CDlgCnct dlg(session, platform::DialogParent());
        platform::Ui().RunModal(dlg);
    };
    platform::SetForms(std::move(forms));
}

}  // namespace comm
