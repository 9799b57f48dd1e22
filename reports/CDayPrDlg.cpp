#include "reports/CDayPrDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "reports/dialogs_ui.h"

namespace reports {

CDayPrDlg::CDayPrDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("日報印刷の設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(196), dy(138));
    days_.Build(this, {14, 44, 60, 30, 94, 60, 13});

    auto check = [&](const QString& text, int id, int y) {
        auto* c = new QCheckBox(text, this);
        platform::SetControlId(c, id);
        c->setGeometry(dx(14), dy(y), dx(170), dy(12));
        return c;
    };
    textFile_ = check(QStringLiteral("テキストファイルを出力する"), 1010, 52);
    setUp_ = check(QStringLiteral("プリンタの再設定を行う"), 1008, 66);
    preview_ = check(QStringLiteral("印刷のプレビューを行う"), 1009, 80);
    (new QLabel(QStringLiteral("注） 印刷の向きを横に設定してください。"), this))->setGeometry(dx(14), dy(98), dx(176), dy(10));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(40), dy(116), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(106), dy(116), dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDayPrDlg::OnInitDialog() {
    DoDataExchange(false);
    days_.ShowOnBars(startDay, endDay);
}

bool CDayPrDlg::DoDataExchange(bool save) {
    if (!days_.Exchange(startDay, endDay, save, "整数を入力してください。")) return false;
    ExchangeCheck(textFile_, textFile, save);
    ExchangeCheck(setUp_, setUpFirst, save);
    ExchangeCheck(preview_, preview, save);
    return true;
}

void CDayPrDlg::accept() {
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

bool AskDailyReport(ReportChoice& choice) {
    CDayPrDlg dialog(platform::DialogParent());
    dialog.startDay = choice.startDay;
    dialog.endDay = choice.endDay;
    dialog.textFile = choice.textFile ? 1 : 0;
    dialog.setUpFirst = choice.setUpFirst ? 1 : 0;
    dialog.preview = choice.preview ? 1 : 0;
    dialog.OnInitDialog();
    if (platform::Ui().RunModal(dialog) != QDialog::Accepted) return false;
    choice.startDay = dialog.startDay;
    choice.endDay = dialog.endDay;
    choice.textFile = dialog.textFile != 0;
    choice.setUpFirst = dialog.setUpFirst != 0;
    choice.preview = dialog.preview != 0;
    return true;
}

}  // namespace reports
