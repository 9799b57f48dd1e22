#include "review/CDspPrDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace review {
namespace {

constexpr int kDayMin = 1;
constexpr int kDayMax = 31;

// The day of an edit, 1..31; nothing (the refusal shown, the edit focused) otherwise.
bool ExchangeDay(QLineEdit* edit, std::int16_t& day, bool save) {
    if (!save) {
        edit->setText(QString::number(day));
        return true;
    }
    // Full-width digits typed in the Japanese input mode are the same number.
    bool ok = false;
    const int v = edit->text().normalized(QString::NormalizationForm_KC).trimmed().toInt(&ok);
    if (!ok || v < kDayMin || v > kDayMax) {
        platform::Ui().ShowMessage("1 から 31 までの整数を入力してください。", platform::MsgIcon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    day = static_cast<std::int16_t>(v);
    return true;
}

}  // namespace

CDspPrDlg::CDspPrDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("データ印刷の設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(200), dy(104));

    auto row = [&](int y, const QString& label, int editId, int barId, QLineEdit*& edit, QScrollBar*& bar) {
        auto* l = new QLabel(label, this);
        l->setGeometry(dx(12), dy(y + 2), dx(48), dy(10));
        edit = new QLineEdit(this);
        platform::SetControlId(edit, editId);
        edit->setGeometry(dx(62), dy(y), dx(30), dy(14));
        bar = new QScrollBar(Qt::Horizontal, this);
        platform::SetControlId(bar, barId);
        bar->setGeometry(dx(98), dy(y), dx(88), dy(14));
        bar->setRange(kDayMin, kDayMax);
        bar->setPageStep(5);
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnHScroll(bar, action); });
    };
    row(10, QStringLiteral("印字開始日"), 1013, 1012, startEdit_, startBar_);
    row(30, QStringLiteral("印字終了日"), 1014, 1015, endEdit_, endBar_);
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
    for (QScrollBar* b : {startBar_, endBar_}) b->blockSignals(true);
    startBar_->setValue(startDay);
    endBar_->setValue(endDay);
    for (QScrollBar* b : {startBar_, endBar_}) b->blockSignals(false);
}

bool CDspPrDlg::DoDataExchange(bool save) {
    return ExchangeDay(startEdit_, startDay, save) && ExchangeDay(endEdit_, endDay, save);
}

void CDspPrDlg::accept() {
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

void CDspPrDlg::OnHScroll(QScrollBar* bar, int action) {
    // The signal comes before the bar moves: value() is still the old position, and what the
    // bar would do is replaced by the step worked out here.
    const int old = bar->value();
    int pos = old;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: pos -= 1; break;
        case QAbstractSlider::SliderSingleStepAdd: pos += 1; break;
        case QAbstractSlider::SliderPageStepSub: pos -= 5; break;
        case QAbstractSlider::SliderPageStepAdd: pos += 5; break;
        case QAbstractSlider::SliderMove: pos = bar->sliderPosition(); break;
        default: break;
    }
    pos = std::clamp(pos, bar->minimum(), bar->maximum());
    bar->setSliderPosition(pos);
    if (pos == old) return;
    (bar == startBar_ ? startEdit_ : endEdit_)->setText(QString::number(pos));
}

}  // namespace review
