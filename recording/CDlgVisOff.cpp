#include "recording/CDlgVisOff.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/startup.h"
#include "platform/ui_qt.h"
#include "recording/numberedit_ui.h"

namespace recording {

CDlgVisOff::CDlgVisOff(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("視程入力電圧の調整"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(160), dy(62));

    auto* label = new QLabel(QStringLiteral("オフセット値"), this);
    label->setGeometry(dx(10), dy(14), dx(44), dy(10));
    edit_ = new QLineEdit(this);
    platform::SetControlId(edit_, 1130);
    edit_->setGeometry(dx(58), dy(12), dx(64), dy(14));
    auto* unit = new QLabel(QStringLiteral("mV"), this);
    unit->setGeometry(dx(128), dy(14), dx(24), dy(10));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(22), dy(38), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(88), dy(38), dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CDlgVisOff::DoDataExchange(bool save) { return ExchangeDouble(edit_, offset, save, std::make_pair(-1000.0, 1000.0)); }

void CDlgVisOff::accept() {
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

}  // namespace recording
