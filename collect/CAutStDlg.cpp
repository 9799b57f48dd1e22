/*
 * Edits one schedule entry through a modal dialog that works on its own copy of the values.
 * EditScheduleEntry loads the copy, runs the dialog and writes the copy back only after OK,
 * leaving the saving to its caller. DoDataExchange moves the values between fields and controls in
 * both directions and checks them on the way back. Each of the five time values is a numbered pair
 * of edit and scroll bar, and that number links the control table, the field and the scroll
 * handling. The clear button is the exception to the copy: it changes and saves the schedule
 * directly.
 */
#include "collect/CAutStDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "platform/cp932.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"

namespace collect {
namespace {

// One edit with the scroll bar beside it: their control ids and the highest value. The lowest is
// -1 for every pair and stands for "not set".
struct PairSpec {
    int editId, barId, max;
    const char* label;
};
// The order must match Field(), since the same index picks the limits here and the value there.
// The ids follow no pattern: in the third pair the bar has the lower one.
const PairSpec kPairSpecs[CAutStDlg::kPairs] = {
    {1066, 1067, 23, "条件1 時"}, {1068, 1069, 59, "条件1 分"}, {1018, 1017, 23, "条件2 時"},
    {1019, 1020, 59, "条件2 分"}, {1021, 1022, 59, "条件3 分"},
};

void Refuse(QLineEdit* edit, const std::string& text) {
    platform::Ui().ShowMessage(text, platform::MsgIcon::Warning);
    // With the whole text selected, the user's next key replaces the refused number.
    edit->setFocus();
    edit->selectAll();
}

// A 16-bit number within lo..hi from an edit; refused with the range message otherwise.
bool ExchangeNumber(QLineEdit* edit, int lo, int hi, std::int16_t& out) {
    bool ok = false;
    // Empty text and numbers too large for an int fail here as well, so they get the "enter an
    // integer" message rather than the range message.
    const int v = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        Refuse(edit, "整数を入力してください。");
        return false;
    }
    if (v < lo || v > hi) {
        Refuse(edit, std::to_string(lo) + " から " + std::to_string(hi) + " までの整数を入力してください。");
        return false;
    }
    // out is written only on success, and the ranges used in this file fit 16 bits.
    out = static_cast<std::int16_t>(v);
    return true;
}

}  // namespace

CAutStDlg::CAutStDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("自動回収の条件設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(236), dy(168));

    auto label = [&](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, this);
        l->setGeometry(dx(x), dy(y), dx(w), dy(10));
        return l;
    };
    label(QStringLiteral("項番"), 7, 9, 22);
    itemEdit_ = new QLineEdit(this);
    platform::SetControlId(itemEdit_, 1065);
    itemEdit_->setGeometry(dx(30), dy(7), dx(22), dy(12));
    label(QStringLiteral("観測地点"), 60, 9, 34);
    siteBox_ = new QComboBox(this);
    platform::SetControlId(siteBox_, 1016);
    siteBox_->setMaxVisibleItems(20);
    siteBox_->setGeometry(dx(96), dy(7), dx(133), dy(12));
    // activated is sent only for a choice by the user, not for setCurrentIndex, so DoDataExchange
    // updates the kind text itself.
    connect(siteBox_, &QComboBox::activated, this, [this] { UpdateKindText(); });

    auto* times = new QGroupBox(QStringLiteral("回収条件"), this);
    times->setGeometry(dx(7), dy(24), dx(222), dy(96));
    // Time B brings what the chosen site's terminal offers (static 1070).
    label(QStringLiteral("条件1  一括回収"), 14, 38, 64);
    label(QStringLiteral("条件2"), 14, 64, 24);
    label(QStringLiteral("条件3  毎時"), 14, 90, 64);
    kindLabel_ = new QLabel(this);
    platform::SetControlId(kindLabel_, 1070);
    kindLabel_->setGeometry(dx(40), dy(64), dx(40), dy(10));
    for (int i = 0; i < kPairs; ++i) {
        // Time A and time B: hour and minute side by side; the hourly minute alone.
        const int row = i < 4 ? i / 2 : 2;
        const int col = i < 4 ? i % 2 : 1;
        // Pair 3 has row 1 and column 1, which puts it at x 152, y 62. Pair 4 stands alone in row
        // 2 but keeps column 1, so it lands at x 152, y 88, under the minutes.
        const int x = 82 + col * 70, y = 36 + row * 26;
        edits_[i] = new QLineEdit(this);
        platform::SetControlId(edits_[i], kPairSpecs[i].editId);
        edits_[i]->setGeometry(dx(x), dy(y), dx(24), dy(12));
        bars_[i] = new QScrollBar(Qt::Horizontal, this);
        platform::SetControlId(bars_[i], kPairSpecs[i].barId);
        // The range starts at -1 so that the bar can also reach "not set".
        bars_[i]->setRange(-1, kPairSpecs[i].max);
        bars_[i]->setSingleStep(1);
        bars_[i]->setPageStep(5);
        bars_[i]->setGeometry(dx(x + 25), dy(y), dx(22), dy(12));
        // actionTriggered comes from the user's handling of the bar and not from setValue, so
        // loading the fields does not run OnScroll.
        connect(bars_[i], &QScrollBar::actionTriggered, this, [this, i](int action) { OnScroll(i, action); });
        label(col == 0 && i < 4 ? QStringLiteral("時") : QStringLiteral("分"), x + 49, y + 2, 10);
    }
    label(QStringLiteral("-1 : 設定なし"), 14, 104, 80);

    label(QStringLiteral("起動"), 7, 128, 22);
    modeBox_ = new QComboBox(this);
    platform::SetControlId(modeBox_, 1063);
    modeBox_->addItem(QStringLiteral(" OFF"));
    modeBox_->addItem(QStringLiteral(" O N"));
    modeBox_->setGeometry(dx(30), dy(126), dx(40), dy(12));

    auto button = [&](const QString& text, int id, int x) {
        auto* b = new QPushButton(text, this);
        platform::SetControlId(b, id);
        b->setGeometry(dx(x), dy(147), dx(50), dy(14));
        return b;
    };
    QPushButton* clear = button(QStringLiteral("クリア"), 1064, 7);
    QPushButton* ok = button(QStringLiteral("OK"), 1, 121);
    QPushButton* cancel = button(QStringLiteral("ｷｬﾝｾﾙ"), 2, 179);
    ok->setDefault(true);
    connect(clear, &QPushButton::clicked, this, &CAutStDlg::OnClear);
    // accept is virtual, so this runs the override below with its checks, not the base version.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives the field itself, not a copy, so DoDataExchange can load and store all pairs in one loop;
// pair must be 0 to 4.
std::int16_t* CAutStDlg::Field(int pair) {
    std::int16_t* fields[kPairs] = {&timeAHour, &timeAMinute, &timeBHour, &timeBMinute, &hourlyMinute};
    return fields[pair];
}

// Only the fields change here; the controls follow with the next DoDataExchange(false). The row
// must be valid, as it is not checked.
void CAutStDlg::LoadEntry(int row) {
    const ScheduleEntry& e = Schedule().entries[static_cast<std::size_t>(row)];
    site = e.site;
    timeAHour = e.timeAHour;
    timeAMinute = e.timeAMinute;
    timeBHour = e.timeBHour;
    timeBMinute = e.timeBMinute;
    hourlyMinute = e.hourlyMinute;
    // Any value other than 0 becomes 1, because the number is used directly as the index in the
    // mode box.
    enabled = e.enabled != 0 ? 1 : 0;
    itemNumber = static_cast<std::int16_t>(row + 1);
}

void CAutStDlg::OnInitDialog() {
    siteBox_->clear();
    // The position in the box serves as the site number, so every name has to be added, in list
    // order. The box must be filled before the exchange, which selects by that index.
    for (const std::string& name : settings::Sites().names)
        siteBox_->addItem(QString::fromStdString(platform::Cp932ToUtf8(name)));
    DoDataExchange(false);
}

bool CAutStDlg::DoDataExchange(bool save) {
    if (!save) {
        // A site the box does not hold leaves it without a selection.
        siteBox_->setCurrentIndex(site >= 0 && site < siteBox_->count() ? site : -1);
        for (int i = 0; i < kPairs; ++i) {
            edits_[i]->setText(QString::number(*Field(i)));
            bars_[i]->setValue(*Field(i));
        }
        itemEdit_->setText(QString::number(itemNumber));
        modeBox_->setCurrentIndex(enabled);
        UpdateKindText();
        return true;
    }
    // The numbers are gathered here first and reach the fields only after all checks have passed,
    // so a refusal leaves the fields as they were.
    std::int16_t values[kPairs];
    for (int i = 0; i < kPairs; ++i)
        if (!ExchangeNumber(edits_[i], -1, kPairSpecs[i].max, values[i])) return false;
    std::int16_t item = 0;
    if (!ExchangeNumber(itemEdit_, 1, kScheduleEntries, item)) return false;
    for (int t = 0; t < 2; ++t) {
        // Pass 0 compares pairs 0 and 1, pass 1 pairs 2 and 3. With hour 8 and minute -1 the two
        // tests differ, so the time is refused and the focus goes to the minute, the half that is
        // -1.
        if ((values[2 * t] == -1) != (values[2 * t + 1] == -1)) {
            Refuse(edits_[values[2 * t] == -1 ? 2 * t : 2 * t + 1], "時と分は両方を設定するか、両方を -1 にしてください。");
            return false;
        }
    }
    for (int i = 0; i < kPairs; ++i) *Field(i) = values[i];
    itemNumber = item;
    site = siteBox_->currentIndex();
    enabled = modeBox_->currentIndex() == 1 ? 1 : 0;
    return true;
}

void CAutStDlg::accept() {
    // Returning without the base call keeps the dialog running after a refusal.
    if (!DoDataExchange(true)) return;
    QDialog::accept();
}

void CAutStDlg::OnClear() {
    std::int16_t item = 0;
    if (!ExchangeNumber(itemEdit_, 1, kScheduleEntries, item)) return;
    // The item number counts from 1 and the rows from 0, so item 5 clears row 4. Reloading
    // afterwards replaces whatever was typed in the other controls.
    ClearScheduleEntry(item - 1);
    SaveSchedule(SaveReport::Box);
    LoadEntry(item - 1);
    DoDataExchange(false);
}

void CAutStDlg::UpdateKindText() {
    const int s = siteBox_->currentIndex();
    // Only a result of -1 selects the first text; any other value gives the 24-hour one.
    kindLabel_->setText(settings::HasExtendedChannels(s) == -1 ? QStringLiteral("一括回収") : QStringLiteral("24ｈ回収"));
}

void CAutStDlg::OnScroll(int pair, int action) {
    QScrollBar* b = bars_[pair];
    // The step starts from the number in the edit, as the user left it.
    bool ok = false;
    // With 10 typed while the bar still stands at 3, a page step forward gives 15, not 8.
    int v = edits_[pair]->text().trimmed().toInt(&ok);
    // The bar has not taken its new value yet when this signal arrives, so value() is still the
    // one before the step.
    if (!ok) v = b->value();
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: v += 1; break;
        case QAbstractSlider::SliderSingleStepSub: v -= 1; break;
        case QAbstractSlider::SliderPageStepAdd: v += 5; break;
        case QAbstractSlider::SliderPageStepSub: v -= 5; break;
        case QAbstractSlider::SliderToMinimum: v = b->minimum(); break;
        case QAbstractSlider::SliderToMaximum: v = b->maximum(); break;
        // While the slider is dragged, its position is the number wanted, so the edit text is
        // ignored.
        case QAbstractSlider::SliderMove: v = b->sliderPosition(); break;
        default: return;
    }
    // This also pulls in a typed number beyond the range: 99 in a minute edit steps to 100 and
    // ends as 59.
    v = std::clamp(v, b->minimum(), b->maximum());
    // Qt takes the slider position as the bar's new value after this signal, so setting it here
    // overrides the step Qt worked out from the old value.
    b->setSliderPosition(v);
    edits_[pair]->setText(QString::number(v));
}

bool EditScheduleEntry(int row, QWidget* parent) {
    if (row < 0 || row >= kScheduleEntries) return false;
    CAutStDlg dlg(parent);
    // The fields must be loaded before OnInitDialog, which copies them into the controls.
    dlg.LoadEntry(row);
    dlg.OnInitDialog();
    // Leaving without OK drops the dialog's copy, and none of its fields reach the entry.
    if (platform::Ui().RunModal(dlg) != QDialog::Accepted) return false;
    ScheduleEntry& e = Schedule().entries[static_cast<std::size_t>(row)];
    e.site = static_cast<std::int16_t>(dlg.site);
    e.timeAHour = dlg.timeAHour;
    e.timeAMinute = dlg.timeAMinute;
    e.timeBHour = dlg.timeBHour;
    e.timeBMinute = dlg.timeBMinute;
    e.hourlyMinute = dlg.hourlyMinute;
    e.enabled = static_cast<std::int16_t>(dlg.enabled);
    return true;
}

}  // namespace collect
