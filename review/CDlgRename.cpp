#include "review/CDlgRename.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/cp932.h"
#include "platform/startup.h"
#include "platform/ui_qt.h"
#include "review/rename.h"

namespace review {
namespace {

// The text of an edit, refused (focus and selection on it) when it is longer than the limit
// in CP932 bytes.
bool ExchangeName(QLineEdit* edit, std::string& value, bool save) {
    if (!save) {
        edit->setText(QString::fromStdString(value));
        return true;
    }
    const std::string text = edit->text().toStdString();
    if (platform::Cp932Length(text) > kRenameNameLimit) {
        platform::Ui().ShowMessage(std::to_string(kRenameNameLimit) + " 文字以内で入力してください。",
                                   platform::MsgIcon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = text;
    return true;
}

}  // namespace

CDlgRename::CDlgRename(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("データファイル名の変更"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(222), dy(100));

    auto* text = new QLabel(QStringLiteral("データファイル名（画像、KP補正ファイル）を変更します。"), this);
    text->setGeometry(dx(10), dy(8), dx(204), dy(10));
    oldEdit_ = new QLineEdit(this);
    platform::SetControlId(oldEdit_, 1138);
    oldEdit_->setGeometry(dx(10), dy(22), dx(202), dy(14));
    auto* arrow = new QLabel(QStringLiteral("↓"), this);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setGeometry(dx(10), dy(38), dx(202), dy(10));
    newEdit_ = new QLineEdit(this);
    platform::SetControlId(newEdit_, 1139);
    newEdit_->setGeometry(dx(10), dy(50), dx(202), dy(14));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(48), dy(76), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(124), dy(76), dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CDlgRename::DoDataExchange(bool save) {
    return ExchangeName(oldEdit_, oldName, save) && ExchangeName(newEdit_, newName, save);
}

void CDlgRename::accept() {
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

}  // namespace review
