/*
 * Runs a one-line text dialog whose caption, control id, check and refusal message come from a
 * Form. The constructor puts the start text into the edit; OK reads it back through DoDataExchange
 * and closes only when the check passes. The caller then takes text().
 */
#include "collect/CDateSet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "collect/terminalcommands.h"
#include "common/datetime.h"
#include "platform/startup.h"
#include "platform/ui_qt.h"

namespace collect {

TerminalTextDlg::TerminalTextDlg(const Form& form, const QString& initial, QWidget* parent)
    : QDialog(parent), form_(form), text_(initial) {
    setWindowTitle(QString::fromUtf8(form.caption));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    auto* outer = new QVBoxLayout(this);
    edit_ = new QLineEdit(this);
    platform::SetControlId(edit_, form.editId);
    edit_->setMaxLength(20);
    outer->addWidget(edit_);
    auto* row = new QHBoxLayout();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    row->addWidget(ok);
    row->addWidget(cancel);
    outer->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &TerminalTextDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &TerminalTextDlg::reject);
    // Needs edit_ to exist, so it follows the layout. The start text is shown unchecked, cut to 20
    // characters by the limit set above.
    DoDataExchange(false);
}

bool TerminalTextDlg::DoDataExchange(bool save) {
    if (!save) {
        edit_->setText(text_);
        return true;
    }
    const QString entered = edit_->text();
    if (!form_.valid(entered.toStdString())) {
        platform::Ui().ShowMessage(form_.refusal, platform::MsgIcon::Warning);
        edit_->setFocus();
        edit_->selectAll();
        // text_ still holds its former value here, so text() does not return a refused entry.
        return false;
    }
    text_ = entered;
    return true;
}

void TerminalTextDlg::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}

CDateSet::CDateSet(const QString& initial, QWidget* parent)
    : TerminalTextDlg({"データターミナルへの日付設定", 1004, kBadDateMessage, IsTerminalDateText},
                      initial.isEmpty() ? QString::fromStdString(common::GetTodayString()) : initial, parent) {}

}  // namespace collect
