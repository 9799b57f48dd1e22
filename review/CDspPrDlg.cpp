#include "review/CDspPrDlg.h"

#include <QLabel>
#include <QPushButton>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace review {

CDspPrDlg::CDspPrDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("データ印刷の設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(200), dy(104));

    days_.Build(this, {12, 48, 62, 30, 98, 88, 14});
    auto* note = new QLabel(QStringLiteral("注） 印刷の向きを縦に設定してください。"), this);
    note->setGeometry(dx(12), dy(52), dx(180), dy(10));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(40), dy(78), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(110), dy(78), dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDspPrDlg::OnInitDialog() {
    DoDataExchange(false);
    days_.ShowOnBars(startDay, endDay);
}

bool CDspPrDlg::DoDataExchange(bool save) {
    int first = startDay;
    int last = endDay;
    // The class library's range message stands for a text that is no number as well.
    const bool ok = days_.Exchange(first, last, save, "1 から 31 までの整数を入力してください。");
    startDay = static_cast<std::int16_t>(first);
    endDay = static_cast<std::int16_t>(last);
    return ok;
}

void CDspPrDlg::accept() {
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

}  // namespace review
