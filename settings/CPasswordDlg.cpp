#include "settings/CPasswordDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace settings {
namespace {

QLineEdit* MaskedEdit(QWidget* parent, int id) {
    auto* e = new QLineEdit(parent);
    platform::SetControlId(e, id);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kPasswordMaxLength);
    return e;
}

void Warn(const char* text) { platform::Ui().ShowMessage(text, platform::MsgIcon::Warning); }

void OkCancelButtons(QDialog* d, int okX, int cancelX, int y, int (*dx)(const QFontMetrics&, int),
                     int (*dy)(const QFontMetrics&, int)) {
    QFontMetrics fm(d->font());
    auto* ok = new QPushButton(QStringLiteral("OK"), d);
    platform::SetControlId(ok, 1);
    ok->setDefault(true);
    ok->setGeometry(dx(fm, okX), dy(fm, y), dx(fm, 50), dy(fm, 14));
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), d);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(fm, cancelX), dy(fm, y), dx(fm, 50), dy(fm, 14));
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

// A prompt too wide for its one line breaks after its sentences, never inside a word: the
// label would otherwise wrap wherever the line ends, in the middle of "ﾊﾟｽﾜｰﾄﾞ".
QString PromptLines(const QString& text, const QFontMetrics& fm, int width) {
    if (fm.horizontalAdvance(text) <= width) return text;
    QString out = text;
    for (int at = out.indexOf(QChar(0x3002)); at >= 0 && at + 1 < out.size(); at = out.indexOf(QChar(0x3002), at + 2))
        out.insert(at + 1, QLatin1Char('\n'));
    return out;
}

}  // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent) {
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(200), dy(58));
    prompt_ = new QLabel(this);
    platform::SetControlId(prompt_, kIdPrompt);
    prompt_->setGeometry(dx(7), dy(4), dx(186), dy(20));
    SetPrompt(QStringLiteral("このﾌﾟﾛｸﾞﾗﾑはﾊﾟｽﾜｰﾄﾞにより保護されています。ﾊﾟｽﾜｰﾄﾞを入力してください。"));
    auto* label = new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ(&P):"), this);
    label->setGeometry(dx(7), dy(27), dx(45), dy(10));
    entry_ = MaskedEdit(this, kIdEntry);
    entry_->setGeometry(dx(55), dy(25), dx(138), dy(12));
    label->setBuddy(entry_);
    OkCancelButtons(this, 86, 143, 40, platform::DialogUnitsX, platform::DialogUnitsY);
    OnInitDialog();
}

void CPasswordDlg::OnInitDialog() {
    setWindowTitle(QString::fromStdString(platform::AppTitle()));
    entry_->setFocus();
}

void CPasswordDlg::SetPrompt(const QString& text) {
    prompt_->setText(PromptLines(text, QFontMetrics(prompt_->font()), prompt_->width()));
}

void CPasswordDlg::ShowPrompt() { SetPrompt(QString::fromUtf8(logic_.prompt())); }

void CPasswordDlg::Restart() {
    entry_->clear();
    entry_->setFocus();
    ShowPrompt();
}

void CPasswordDlg::accept() {
    const std::string entry = entry_->text().toStdString();
    switch (logic_.Submit(entry)) {
        case PasswordOutcome::Accept:
            entry_->clear();
            QDialog::accept();
            return;
        case PasswordOutcome::ConfirmNext: Restart(); return;
        case PasswordOutcome::Wrong: Warn(kPasswordWrongText); break;
        case PasswordOutcome::Mismatch: Warn(kPasswordMismatchText); break;
        case PasswordOutcome::Empty: Warn(kPasswordEmptyText); break;
        case PasswordOutcome::StoreFailed: Warn(kPasswordStoreFailedText); break;
    }
    // A refused entry is typed again from scratch.
    Restart();
}

void CPasswordDlg::reject() {
    if (!logic_.Cancel()) {
        Restart();
        return;
    }
    entry_->clear();
    QDialog::reject();
}

CPasswordChangeDlg::CPasswordChangeDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ﾊﾟｽﾜｰﾄﾞの変更"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(200), dy(76));
    auto row = [&](const char* text, int id, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(dx(7), dy(y + 2), dx(92), dy(10));
        QLineEdit* e = MaskedEdit(this, id);
        e->setGeometry(dx(100), dy(y), dx(93), dy(12));
        l->setBuddy(e);
        return e;
    };
    current_ = row("現在のﾊﾟｽﾜｰﾄﾞ(&C):", kIdCurrent, 7);
    new_ = row("新しいﾊﾟｽﾜｰﾄﾞ(&N):", kIdNew, 23);
    confirm_ = row("新しいﾊﾟｽﾜｰﾄﾞの確認(&R):", kIdConfirm, 39);
    // Before the first password there is nothing to verify.
    current_->setEnabled(PasswordStored());
    OkCancelButtons(this, 86, 143, 57, platform::DialogUnitsX, platform::DialogUnitsY);
}

void CPasswordChangeDlg::accept() {
    const PasswordChangeResult r = ChangePassword(current_->text().toStdString(), new_->text().toStdString(),
                                                  confirm_->text().toStdString());
    if (r == PasswordChangeResult::Changed) {
        for (QLineEdit* e : {current_, new_, confirm_}) e->clear();
        QDialog::accept();
        return;
    }
    Warn(PasswordChangeText(r));
    QLineEdit* again = r == PasswordChangeResult::WrongCurrent ? current_ : new_;
    if (r != PasswordChangeResult::WrongCurrent) {
        new_->clear();
        confirm_->clear();
    } else {
        current_->clear();
    }
    again->setFocus();
}

int RunPasswordDialog() {
    CPasswordDlg dlg(platform::DialogParent());
    return platform::Ui().RunModal(dlg) == QDialog::Accepted ? 1 : 0;
}

bool RunPasswordChange() {
    CPasswordChangeDlg dlg(platform::DialogParent());
    return platform::Ui().RunModal(dlg) == QDialog::Accepted;
}

}  // namespace settings
