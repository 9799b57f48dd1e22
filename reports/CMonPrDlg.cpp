#include "reports/CMonPrDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "reports/dialogs_ui.h"

namespace reports {

CMonPrDlg::CMonPrDlg(QWidget* parent, const char* caption) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(caption));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(196), dy(104));

    auto check = [&](const QString& text, int id, int y) {
        auto* c = new QCheckBox(text, this);
        platform::SetControlId(c, id);
        c->setGeometry(dx(14), dy(y), dx(170), dy(12));
        return c;
    };
    textFile_ = check(QStringLiteral("テキストファイルを出力する"), 1010, 12);
    preview_ = check(QStringLiteral("印刷のプレビューを行う"), 1009, 26);
    setUp_ = check(QStringLiteral("プリンタの再設定を行う"), 1008, 40);
    (new QLabel(QStringLiteral("注） 印刷の向きを横に設定してください。"), this))->setGeometry(dx(14), dy(60), dx(176), dy(10));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(40), dy(80), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(106), dy(80), dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CMonPrDlg::DoDataExchange(bool save) {
    ExchangeCheck(textFile_, textFile, save);
    ExchangeCheck(preview_, preview, save);
    ExchangeCheck(setUp_, setUpFirst, save);
    return true;
}

void CMonPrDlg::accept() {
    DoDataExchange(true);
    QDialog::accept();
}

namespace {

bool Ask(CMonPrDlg& dialog, ReportChoice& choice) {
    dialog.textFile = choice.textFile ? 1 : 0;
    dialog.preview = choice.preview ? 1 : 0;
    dialog.setUpFirst = choice.setUpFirst ? 1 : 0;
    dialog.OnInitDialog();
    if (platform::Ui().RunModal(dialog) != QDialog::Accepted) return false;
    choice.textFile = dialog.textFile != 0;
    choice.preview = dialog.preview != 0;
    choice.setUpFirst = dialog.setUpFirst != 0;
    return true;
}

}  // namespace

bool AskMonthlyReport(ReportChoice& choice) {
    CMonPrDlg dialog(platform::DialogParent());
    return Ask(dialog, choice);
}

bool AskAnnualReport(ReportChoice& choice) {
    CYerPrDlg dialog(platform::DialogParent());
    return Ask(dialog, choice);
}

}  // namespace reports
