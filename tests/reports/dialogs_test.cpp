// The report dialogs: the daily dialog's bars step their days and write them into the edits,
// its OK refuses a day outside 1..31 and stays open; the monthly and annual dialogs carry their
// flags; each asker maps a choice into its dialog and back. The daily dialog and the data list's
// print dialog step their days alike under the mouse.

#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>
#include <memory>

#include "platform/ui_qt.h"
#include "reports/CDayPrDlg.h"
#include "reports/CMonPrDlg.h"
#include "review/CDspPrDlg.h"
#include "tests/support/isolation.h"

namespace {

using reports::CDayPrDlg;

class ReportDialogTest : public testsupport::IsolatedTest {};

TEST_F(ReportDialogTest, TheDailyBarsStepTheirDays) {
    CDayPrDlg d;
    d.startDay = 1;
    d.endDay = 30;
    d.OnInitDialog();
    auto* start = platform::FindControlAs<QScrollBar>(&d, 1012);
    auto* end = platform::FindControlAs<QScrollBar>(&d, 1015);
    auto* startEdit = platform::FindControlAs<QLineEdit>(&d, 1013);
    auto* endEdit = platform::FindControlAs<QLineEdit>(&d, 1014);
    ASSERT_TRUE(start && end && startEdit && endEdit);
    EXPECT_EQ(start->minimum(), 1);
    EXPECT_EQ(start->maximum(), 31);
    EXPECT_EQ(end->value(), 30);
    EXPECT_EQ(startEdit->text(), "1");
    struct Step {
        QScrollBar* bar;
        QAbstractSlider::SliderAction action;
        const char* start;
        const char* end;
    };
    const Step steps[] = {
        {start, QAbstractSlider::SliderSingleStepAdd, "2", "30"}, {start, QAbstractSlider::SliderPageStepAdd, "7", "30"},
        {start, QAbstractSlider::SliderSingleStepSub, "6", "30"}, {start, QAbstractSlider::SliderPageStepSub, "1", "30"},
        {start, QAbstractSlider::SliderSingleStepSub, "1", "30"},  // at the range's end nothing moves
        {end, QAbstractSlider::SliderPageStepAdd, "1", "31"},      // clamped to 31
        {end, QAbstractSlider::SliderToMinimum, "1", "31"},        // not a step of the dialog
    };
    for (const Step& s : steps) {
        s.bar->triggerAction(s.action);
        EXPECT_EQ(startEdit->text().toStdString(), s.start);
        EXPECT_EQ(endEdit->text().toStdString(), s.end);
    }
    EXPECT_EQ(end->value(), 31);
    // Typing does not move the bar.
    startEdit->setText("20");
    EXPECT_EQ(start->value(), 1);
}

// Where a part of a bar is on screen, as its style lays it out now.
QRect PartOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// The thumb held and moved to x (which may lie past either end of the bar), then let go.
void DragThumb(QScrollBar* bar, int x) {
    const QPoint from = PartOf(bar, QStyle::SC_ScrollBarSlider).center();
    const QPoint to(x, from.y());
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), bar->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
}

TEST_F(ReportDialogTest, BothPrintDialogsStepTheirDaysUnderTheMouse) {
    // Each dialog opens on days 3 and 27.
    const std::function<std::unique_ptr<QDialog>()> dialogs[] = {
        [] {
            auto d = std::make_unique<CDayPrDlg>();
            d->startDay = 3;
            d->endDay = 27;
            d->OnInitDialog();
            return std::unique_ptr<QDialog>(std::move(d));
        },
        [] {
            auto d = std::make_unique<review::CDspPrDlg>();
            d->startDay = 3;
            d->endDay = 27;
            d->OnInitDialog();
            return std::unique_ptr<QDialog>(std::move(d));
        }};
    enum Where { kLeftArrow, kRightArrow, kLeftTrough, kRightTrough, kDragPastLeft, kDragPastRight };
    struct Step {
        int bar;  // 1012 or 1015
        Where where;
        const char* start;
        const char* end;
    };
    const Step steps[] = {
        {1012, kRightArrow, "4", "27"},  {1012, kRightTrough, "9", "27"}, {1012, kLeftArrow, "8", "27"},
        {1012, kLeftTrough, "3", "27"},  {1012, kLeftTrough, "1", "27"},  // 3 - 5 stops at 1
        {1012, kLeftArrow, "1", "27"},                                     // at the end nothing moves
        {1015, kRightTrough, "1", "31"},                                   // 27 + 5 stops at 31
        {1015, kRightArrow, "1", "31"},  {1015, kDragPastLeft, "1", "1"}, {1012, kDragPastRight, "31", "1"},
        {1015, kLeftArrow, "31", "1"},   {1015, kRightArrow, "31", "2"},
    };
    for (const auto& make : dialogs) {
        const std::unique_ptr<QDialog> d = make();
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        auto* startEdit = platform::FindControlAs<QLineEdit>(d.get(), 1013);
        auto* endEdit = platform::FindControlAs<QLineEdit>(d.get(), 1014);
        ASSERT_TRUE(startEdit && endEdit);
        for (const Step& s : steps) {
            auto* bar = platform::FindControlAs<QScrollBar>(d.get(), s.bar);
            ASSERT_NE(bar, nullptr);
            const auto click = [bar](QStyle::SubControl part) {
                const QRect r = PartOf(bar, part);
                ASSERT_FALSE(r.isEmpty()) << part;
                QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
            };
            switch (s.where) {
                case kLeftArrow: click(QStyle::SC_ScrollBarSubLine); break;
                case kRightArrow: click(QStyle::SC_ScrollBarAddLine); break;
                case kLeftTrough: click(QStyle::SC_ScrollBarSubPage); break;
                case kRightTrough: click(QStyle::SC_ScrollBarAddPage); break;
                case kDragPastLeft: DragThumb(bar, -40); break;
                case kDragPastRight: DragThumb(bar, bar->width() + 40); break;
            }
            const std::string where = d->windowTitle().toStdString() + " " + std::to_string(s.bar) + " " + std::to_string(s.where);
            EXPECT_EQ(startEdit->text().toStdString(), s.start) << where;
            EXPECT_EQ(endEdit->text().toStdString(), s.end) << where;
            EXPECT_EQ(bar->value(), QString::fromUtf8(s.bar == 1012 ? s.start : s.end).toInt()) << where;
        }
    }
}

TEST_F(ReportDialogTest, OkRefusesADayOutsideTheMonthRange) {
    struct Case {
        const char* start;
        const char* end;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {{"32", "1", "1 から 31 までの整数を入力してください。"},
                          {"1", "0", "1 から 31 までの整数を入力してください。"},
                          {"ab", "1", "整数を入力してください。"},
                          {"３", "５", nullptr}};
    for (const Case& c : cases) {
        CDayPrDlg d;
        d.startDay = d.endDay = 1;
        d.OnInitDialog();
        platform::FindControlAs<QLineEdit>(&d, 1013)->setText(QString::fromUtf8(c.start));
        platform::FindControlAs<QLineEdit>(&d, 1014)->setText(QString::fromUtf8(c.end));
        platform::FindControlAs<QCheckBox>(&d, 1010)->setChecked(true);
        d.accept();
        if (c.message) {
            EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{c.message}) << c.start;
            EXPECT_NE(d.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.startDay, 3);
            EXPECT_EQ(d.endDay, 5);
            EXPECT_EQ(d.textFile, 1);
        }
    }
}

TEST_F(ReportDialogTest, TheAskersCarryTheChoiceThroughTheirDialogs) {
    std::vector<std::string> captions;
    ui_.modalHandler = [&](QDialog& d) {
        captions.push_back(d.windowTitle().toStdString());
        for (int id : {1008, 1009, 1010}) {
            auto* box = platform::FindControlAs<QCheckBox>(&d, id);
            EXPECT_NE(box, nullptr) << id;
            if (box) box->setChecked(!box->isChecked());
        }
        if (auto* e = platform::FindControlAs<QLineEdit>(&d, 1014)) e->setText("9");
        platform::FindControlAs<QPushButton>(&d, 1)->click();
        return d.result();
    };
    reports::ReportChoice c;
    c.preview = true;
    ASSERT_TRUE(reports::AskDailyReport(c));
    EXPECT_EQ(c.startDay, 1);
    EXPECT_EQ(c.endDay, 9);
    EXPECT_TRUE(c.textFile && c.setUpFirst && !c.preview);
    reports::ReportChoice m;
    ASSERT_TRUE(reports::AskMonthlyReport(m));
    EXPECT_TRUE(m.textFile && m.setUpFirst && m.preview);
    reports::ReportChoice y;
    ASSERT_TRUE(reports::AskAnnualReport(y));
    EXPECT_EQ(captions, (std::vector<std::string>{"日報印刷の設定", "月報印刷の設定", "年報印刷の設定"}));
    ui_.modalHandler = [](QDialog&) { return int(QDialog::Rejected); };
    EXPECT_FALSE(reports::AskMonthlyReport(m));
}

}  // namespace
