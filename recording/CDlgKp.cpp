#include "recording/CDlgKp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/startup.h"
#include "platform/ui_qt.h"
#include "recording/numberedit_ui.h"

namespace recording {

CDlgKp::CDlgKp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("KPの設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(146), dy(58));

    edit_ = new QLineEdit(this);
    platform::SetControlId(edit_, 1118);
    edit_->setGeometry(dx(14), dy(10), dx(88), dy(14));
    auto* unit = new QLabel(QStringLiteral("km"), this);
    unit->setGeometry(dx(108), dy(12), dx(24), dy(10));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(14), dy(34), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(82), dy(34), dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CDlgKp::DoDataExchange(bool save) { return ExchangeDouble(edit_, kp, save); }

void CDlgKp::accept() {
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

}  // namespace recording
