#include "review/CDlgKpCnv.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/startup.h"
#include "platform/ui_qt.h"

namespace review {

CDlgKpCnv::CDlgKpCnv(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("KPﾌｧｲﾙ変換"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(186), dy(92));

    auto* group = new QGroupBox(QStringLiteral("変換方式"), this);
    group->setGeometry(dx(10), dy(8), dx(166), dy(50));
    steps_ = new QRadioButton(QStringLiteral("１０ｍ毎の瞬時値を出力"), group);
    platform::SetControlId(steps_, 1134);
    steps_->setGeometry(dx(12), dy(14), dx(140), dy(12));
    records_ = new QRadioButton(QStringLiteral("サンプリング間隔で出力"), group);
    platform::SetControlId(records_, 1135);
    records_->setGeometry(dx(12), dy(30), dx(140), dy(12));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(30), dy(68), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(106), dy(68), dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgKpCnv::DoDataExchange(bool save) {
    if (save) {
        mode = records_->isChecked() ? 1 : 0;
        return;
    }
    (mode == 1 ? records_ : steps_)->setChecked(true);
}

void CDlgKpCnv::accept() {
    DoDataExchange(true);
    QDialog::accept();
}

}  // namespace review
