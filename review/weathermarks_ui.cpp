/*
 * Builds the dialog that gives each day of the month a weather mark, and the command that runs it.
 * The command copies the stored marks and the caption into the dialog, then calls OnInitDialog to
 * show them. currentMark links the two halves of the dialog: a click on a radio sets it, a click
 * on a day button writes it into marks. Nothing goes back to the store until OK, when the command
 * hands over marks and then writes the file.
 */
#include "review/weathermarks_ui.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "common/devicecontext.h"
#include "common/drawinglayer.h"
#include "common/messages.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"
#include "store/recordtable.h"

namespace review {
namespace {

constexpr int kCaptionId = 1061;
constexpr int kRowsPerColumn = 11;

// The symbol as the reports draw it, on a picture of its cell.
QPixmap SymbolPicture(int mark) {
    QImage cell(16, 16, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    common::DeviceContext dc;
    dc.painter = &painter;
    dc.surface = &cell;
    // DrawWeatherMark takes no target as an argument, so the cell's context is made current around
    // it. dc is a local variable, so the previous context has to be back before the return.
    common::DeviceContext* previous = common::CurrentDeviceContext();
    common::SetCurrentDeviceContext(&dc);
    common::GfxInit();
    store::DrawWeatherMark(0, 0, mark);
    common::GfxEnd();
    common::SetCurrentDeviceContext(previous);
    painter.end();
    return QPixmap::fromImage(cell);
}

// "１".."３１" in full-width digits.
QString FullWidthDay(int day) {
    QString s;
    for (QChar c : QString::number(day)) s += QChar(0xFF10 + (c.unicode() - '0'));
    return s;
}

}  // namespace

// The ids run in four pieces: day 1 is 1020, day 2 is 1022, days 3..10 are 1053..1060 and days
// 11..31 are 1071..1091. The caption's 1061 falls in the gap.
int CPrtMark::DayButtonId(int day) {
    if (day == 1) return 1020;
    if (day == 2) return 1022;
    return day <= 10 ? 1053 + (day - 3) : 1071 + (day - 11);
}

// Marks 0..4 give 1024..1028, marks 5..15 every second id from 1030 to 1050 (mark 7 gives 1034),
// and no mark, 16, gives 1051.
int CPrtMark::MarkRadioId(int mark) {
    if (mark <= 4) return 1024 + mark;
    return mark >= store::kDialogNoMark ? 1051 : 1030 + 2 * (mark - 5);
}

CPrtMark::CPrtMark(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("天気マークの設定"));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(330), dy(272));

    caption_ = new QLabel(this);
    platform::SetControlId(caption_, kCaptionId);
    caption_->setGeometry(dx(10), dy(8), dx(120), dy(10));

    // Three columns of days: the day's number and its button.
    for (int col = 0; col < 3; ++col) {
        auto* head = new QLabel(QStringLiteral("日付   マーク"), this);
        head->setGeometry(dx(10 + col * 72), dy(24), dx(64), dy(10));
    }
    for (int i = 0; i < store::kMarkDays; ++i) {
        // The columns hold 11, 11 and 9 days. Day 12 has i = 11, so it opens column 1 at row 0,
        // with x = 82 and y = 38.
        const int col = i / kRowsPerColumn, row = i % kRowsPerColumn;
        const int x = 10 + col * 72, y = 38 + row * 17;
        auto* number = new QLabel(FullWidthDay(i + 1), this);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setGeometry(dx(x), dy(y), dx(14), dy(13));
        QPushButton* button = new QPushButton(this);
        platform::SetControlId(button, DayButtonId(i + 1));
        button->setGeometry(dx(x + 18), dy(y), dx(46), dy(13));
        // A focused auto-default button would take Enter for itself; with this off, Enter goes to
        // the default button, OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { OnDay(i + 1); });
        days_[static_cast<std::size_t>(i)] = button;
    }

    // The choice: each mark's symbol beside its radio.
    auto* group = new QGroupBox(QStringLiteral("選択ボタン"), this);
    group->setGeometry(dx(228), dy(20), dx(92), dy(222));
    choice_ = new QButtonGroup(this);
    for (int mark = 0; mark <= store::kDialogNoMark; ++mark) {
        const int y = 12 + mark * 12;
        auto* picture = new QLabel(group);
        // Marks from kMarkKinds up have no symbol, so their picture stays empty.
        if (mark < store::kMarkKinds) picture->setPixmap(SymbolPicture(mark));
        picture->setGeometry(dx(8), dy(y), dx(14), dy(11));
        picture->setAlignment(Qt::AlignCenter);
        auto* radio = new QRadioButton(QString::fromUtf8(store::WeatherMarkName(mark)), group);
        platform::SetControlId(radio, MarkRadioId(mark));
        radio->setGeometry(dx(26), dy(y), dx(62), dy(11));
        // The group id is the mark itself, so checkedId() and idClicked give marks directly.
        choice_->addButton(radio, mark);
    }
    // idClicked comes only from clicks, so the setChecked in DoDataExchange leaves currentMark
    // alone.
    connect(choice_, &QButtonGroup::idClicked, this, [this](int mark) { currentMark = mark; });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(200), dy(250), dx(56), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(264), dy(250), dx(56), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Uses currentMark to carry each stored mark into OnDay, so marks and caption must be set before
// this call. The loop ends with day 31's mark in currentMark, which the radios then show.
void CPrtMark::OnInitDialog() {
    for (int i = 0; i < store::kMarkDays; ++i) {
        currentMark = marks[static_cast<std::size_t>(i)];
        OnDay(i + 1);
    }
    DoDataExchange(false);
}

void CPrtMark::DoDataExchange(bool save) {
    if (save) {
        // checkedId() is -1 while no radio is checked; currentMark then keeps its value.
        if (choice_->checkedId() >= 0) currentMark = choice_->checkedId();
        return;
    }
    if (QAbstractButton* b = choice_->button(std::clamp(currentMark, 0, store::kDialogNoMark))) b->setChecked(true);
    caption_->setText(QString::fromStdString(caption));
}

// A day outside 1..31 is ignored. The mark is clamped to 0..16 before it is stored, so 20 would
// become 16, no mark.
void CPrtMark::OnDay(int day) {
    if (day < 1 || day > store::kMarkDays) return;
    const int mark = std::clamp(currentMark, 0, store::kDialogNoMark);
    marks[static_cast<std::size_t>(day - 1)] = mark;
    days_[static_cast<std::size_t>(day - 1)]->setText(QString::fromUtf8(store::WeatherMarkButtonText(mark)));
}

void CPrtMark::accept() {
    DoDataExchange(true);
    QDialog::accept();
}

void RunWeatherMarkDialog() {
    if (common::CheckMonthDataLoaded() != 0) return;
    const std::string path = store::CurrentDataFilePath();
    CPrtMark dlg(platform::DialogParent());
    dlg.marks = store::MarksForDialog();
    dlg.caption = store::WeatherMarkCaption(path);
    dlg.OnInitDialog();
    if (platform::Ui().RunModal(dlg) != platform::kDialogAccepted) return;
    // The write below gets only the path, so the store must have the marks first.
    store::TakeDialogMarks(dlg.marks);
    // The marks stay in memory either way; the user learns that the file does not hold them.
    if (store::WriteWeatherMarkFile(path) != 0) common::err_disp("天気マークファイル書き込み　エラー");
}

}  // namespace review
