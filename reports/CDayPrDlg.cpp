#include "reports/CDayPrDlg.h"

#include <QCheckBox>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "reports/dialogs_ui.h"

namespace reports {
namespace {

bool ExchangeDay(QLineEdit* edit, int& value, bool save) {
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    bool ok = false;
    // Full-width digits typed in the Japanese input mode are the same number to the user.
    const int v = edit->text().normalized(QString::NormalizationForm_KC).trimmed().toInt(&ok);
    const char* refusal = !ok ? "整数を入力してください。" : v < 1 || v > 31 ? "1 から 31 までの整数を入力してください。" : nullptr;
    if (refusal) {
        platform::Ui().ShowMessage(refusal, platform::MsgIcon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = v;
    return true;
}

}  // namespace

CDayPrDlg::CDayPrDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("日報印刷の設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(196), dy(138));

    auto day = [&](const QString& label, int y, int editId, int barId, QLineEdit*& edit, QScrollBar*& bar) {
        (new QLabel(label, this))->setGeometry(dx(14), dy(y + 2), dx(44), dy(10));
        edit = new QLineEdit(this);
        platform::SetControlId(edit, editId);
        edit->setGeometry(dx(60), dy(y), dx(30), dy(13));
        bar = new QScrollBar(Qt::Horizontal, this);
        platform::SetControlId(bar, barId);
        bar->setSingleStep(1);
        bar->setPageStep(5);
        bar->setGeometry(dx(94), dy(y), dx(60), dy(13));
        connect(bar, &QScrollBar::actionTriggered, this, [this, b = bar](int action) { OnHScroll(b, action); });
    };
    day(QStringLiteral("印字開始日"), 10, 1013, 1012, startEdit_, startBar_);
    day(QStringLiteral("印字終了日"), 30, 1014, 1015, endEdit_, endBar_);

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
    for (auto [bar, value] : {std::pair{startBar_, startDay}, std::pair{endBar_, endDay}}) {
        bar->setRange(1, 31);
        bar->setValue(value);
    }
}

bool CDayPrDlg::DoDataExchange(bool save) {
    if (!ExchangeDay(startEdit_, startDay, save) || !ExchangeDay(endEdit_, endDay, save)) return false;
    ExchangeCheck(textFile_, textFile, save);
    ExchangeCheck(setUp_, setUpFirst, save);
    ExchangeCheck(preview_, preview, save);
    return true;
}

void CDayPrDlg::accept() {
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

void CDayPrDlg::OnHScroll(QScrollBar* bar, int action) {
    // Qt has moved the slider position by the action already; the value follows it unless
    // the position is put back.
    const int old = bar->value();
    int v = old;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: v = old + 1; break;
        case QAbstractSlider::SliderSingleStepSub: v = old - 1; break;
        case QAbstractSlider::SliderPageStepAdd: v = old + 5; break;
        case QAbstractSlider::SliderPageStepSub: v = old - 5; break;
        case QAbstractSlider::SliderMove: v = bar->sliderPosition(); break;
        default: break;
    }
    v = std::clamp(v, bar->minimum(), bar->maximum());
    bar->setSliderPosition(v);
    if (v == old) return;
    QLineEdit* edit = bar == startBar_ ? startEdit_ : endEdit_;
    edit->setText(QString::number(v));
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
