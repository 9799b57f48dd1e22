#include "review/dayrange_ui.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace review {
namespace {

constexpr int kFirstDay = 1;
constexpr int kLastDay = 31;

bool ExchangeDay(QLineEdit* edit, int& day, bool save, const char* notNumber) {
    if (!save) {
        edit->setText(QString::number(day));
        return true;
    }
    bool ok = false;
    // Full-width digits typed in the Japanese input mode are the same number to the user.
    const int v = edit->text().normalized(QString::NormalizationForm_KC).trimmed().toInt(&ok);
    const char* refusal = !ok ? notNumber : v < kFirstDay || v > kLastDay ? "1 から 31 までの整数を入力してください。" : nullptr;
    if (refusal) {
        platform::Ui().ShowMessage(refusal, platform::MsgIcon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    day = v;
    return true;
}

}  // namespace

void DayRange::Build(QDialog* dialog, const DayRangeLayout& layout) {
    const QFontMetrics fm(dialog->font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    struct Row {
        const char* label;
        int y;
        int editId;
        int barId;
    };
    const Row rows[2] = {{"印字開始日", 10, 1013, 1012}, {"印字終了日", 30, 1014, 1015}};
    for (int i = 0; i < 2; ++i) {
        const Row& r = rows[i];
        (new QLabel(QString::fromUtf8(r.label), dialog))->setGeometry(dx(layout.labelX), dy(r.y + 2), dx(layout.labelWidth), dy(10));
        edits_[i] = new QLineEdit(dialog);
        platform::SetControlId(edits_[i], r.editId);
        edits_[i]->setGeometry(dx(layout.editX), dy(r.y), dx(layout.editWidth), dy(layout.rowHeight));
        QScrollBar* bar = bars_[i] = new QScrollBar(Qt::Horizontal, dialog);
        platform::SetControlId(bar, r.barId);
        bar->setGeometry(dx(layout.barX), dy(r.y), dx(layout.barWidth), dy(layout.rowHeight));
        bar->setRange(kFirstDay, kLastDay);
        bar->setSingleStep(1);
        bar->setPageStep(5);
        QObject::connect(bar, &QScrollBar::actionTriggered, dialog, [this, bar](int action) { OnHScroll(bar, action); });
    }
}

bool DayRange::Exchange(int& first, int& last, bool save, const char* notNumber) const {
    return ExchangeDay(edits_[0], first, save, notNumber) && ExchangeDay(edits_[1], last, save, notNumber);
}

void DayRange::ShowOnBars(int first, int last) {
    bars_[0]->setValue(first);
    bars_[1]->setValue(last);
}

void DayRange::OnHScroll(QScrollBar* bar, int action) const {
    // Qt signals the action after it has moved the slider position and before the value
    // follows: value() is the day the bar stood at, and the position set here is the one the
    // bar takes. A drag of the thumb arrives as a move to where the thumb is.
    const int old = bar->value();
    int day = old;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: day = old - 1; break;
        case QAbstractSlider::SliderSingleStepAdd: day = old + 1; break;
        case QAbstractSlider::SliderPageStepSub: day = old - 5; break;
        case QAbstractSlider::SliderPageStepAdd: day = old + 5; break;
        case QAbstractSlider::SliderMove: day = bar->sliderPosition(); break;
        default: break;
    }
    day = std::clamp(day, kFirstDay, kLastDay);
    bar->setSliderPosition(day);
    if (day == old) return;
    edits_[bar == bars_[0] ? 0 : 1]->setText(QString::number(day));
}

}  // namespace review
